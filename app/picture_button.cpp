/*
 * Paints a push button with its picture centred above a word-wrapped caption. The style draws only
 * the button's frame, and then the icon and caption are painted by hand.
 */
#include "app/picture_button.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace app {

PictureButton::PictureButton(const QIcon &picture, const QString &caption, QWidget *parent) : QPushButton(parent)
{
    setIcon(picture);
    setText(caption);
    setIconSize(QSize(32, 32));
}

void PictureButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Clearing the text and icon stops the style from drawing them a second time.
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option);

    const QRect inner = rect().adjusted(2, 4, -2, -2);
    // For a 100-wide button, inner spans x 2..97 with centre 49, so the picture covers x 33..64.
    const QRect pictureArea(inner.center().x() - 16, inner.top(), 32, 32);
    icon().paint(&painter, pictureArea, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    const QRect captionArea(inner.left(), pictureArea.bottom() + 2, inner.width(), inner.bottom() - pictureArea.bottom() - 2);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(captionArea, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text());
}

} // namespace app
