#pragma once
// A presenter that keeps every instance made visible, for tests to look at.

#include "spreadsheet/automation/instance.h"

#include <memory>
#include <vector>

namespace testing_fakes {

class KeepingPresenter : public spreadsheet::Presenter
{
public:
    void present(const std::shared_ptr<spreadsheet::Instance> &instance) override { shown.push_back(instance); }
    std::vector<std::shared_ptr<spreadsheet::Instance>> shown;
};

} // namespace testing_fakes
