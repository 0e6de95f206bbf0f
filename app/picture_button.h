#pragma once
// A push button showing a 32 × 32 picture above its caption, the caption wrapped to the
// button's width ("Move Up", "Move Down").

#include <QPushButton>

namespace app {

class PictureButton : public QPushButton
{
public:
    PictureButton(const QIcon &picture, const QString &caption, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace app
