/*
 * Builds the find bar hidden, with a text field, Next and Previous buttons, a case box and a
 * status label. Both buttons and Enter emit findRequested with a FindRequest read from the field
 * and the box at that moment; the owner searches and calls setNotFound with the outcome. Editing
 * the text clears the message.
 */
#include "spreadsheet/ui/find_bar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace spreadsheet {

FindBar::FindBar(QWidget *parent)
    : QWidget(parent), m_text(new QLineEdit), m_matchCase(new QCheckBox(tr("Match &case"))), m_status(new QLabel)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(new QLabel(tr("Find:")));
    m_text->setClearButtonEnabled(true);
    m_text->setMinimumWidth(200);
    layout->addWidget(m_text);
    auto *next = new QPushButton(tr("&Next"));
    auto *previous = new QPushButton(tr("&Previous"));
    layout->addWidget(next);
    layout->addWidget(previous);
    layout->addWidget(m_matchCase);
    layout->addWidget(m_status);
    layout->addStretch();
    auto *close = new QToolButton;
    close->setText(QStringLiteral("✕"));
    close->setToolTip(tr("Close (Esc)"));
    layout->addWidget(close);
    connect(next, &QPushButton::clicked, this, [this] { emit findRequested(request(true)); });
    connect(previous, &QPushButton::clicked, this, [this] { emit findRequested(request(false)); });
    connect(m_text, &QLineEdit::textChanged, this, [this] { setNotFound(false); });
    // Closing only hides the bar, so its text and case box stay for the next open().
    connect(close, &QToolButton::clicked, this, &QWidget::hide);
    hide();
}

void FindBar::open()
{
    show();
    // Focus and select all so typing replaces the previous search text.
    m_text->setFocus();
    m_text->selectAll();
}

FindRequest FindBar::request(bool forward) const { return {m_text->text(), m_matchCase->isChecked(), forward}; }

void FindBar::setNotFound(bool notFound) { m_status->setText(notFound ? tr("Not found") : QString()); }

void FindBar::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Shift held searches backward, as Previous does.
        emit findRequested(request(!(event->modifiers() & Qt::ShiftModifier)));
        return;
    }
    // Other keys take the widget's usual handling.
    QWidget::keyPressEvent(event);
}

} // namespace spreadsheet
