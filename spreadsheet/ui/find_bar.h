#pragma once
// The bar under the grid that finds a text in the workbook: Enter or Next finds the next cell,
// Shift+Enter or Previous the one before, Escape closes it.

#include "spreadsheet/ui/find_text.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace spreadsheet {

class FindBar : public QWidget
{
    Q_OBJECT

public:
    explicit FindBar(QWidget *parent = nullptr);

    // Shows the bar with its text selected, ready for typing.
    void open();
    FindRequest request(bool forward) const;
    // Says under the text that nothing was found, or clears it.
    void setNotFound(bool notFound);
    QLineEdit *textField() const { return m_text; }

signals:
    void findRequested(const spreadsheet::FindRequest &request);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLineEdit *m_text;
    QCheckBox *m_matchCase;
    QLabel *m_status;
};

} // namespace spreadsheet
