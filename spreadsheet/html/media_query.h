#pragma once
// Media queries evaluated for the screen a desktop user has: a screen (not print, not speech)
// 1366 pixels wide and 768 high, landscape, colour, at 96 dots per inch, with a fine pointer that
// hovers, light colours, and no scripts (a page is never run). A responsive page then shows what
// it shows on such a desktop: its mobile-only lines stay out, its desktop table comes in.

#include <QStringView>

namespace spreadsheet {

constexpr double kScreenWidth = 1366;
constexpr double kScreenHeight = 768;

// Whether the media query list `media` (an @media prelude, or a media attribute) applies to that
// screen. An empty list applies; a query this reader cannot make sense of does not, as browsers
// treat it.
bool appliesToDesktopScreen(QStringView media);

} // namespace spreadsheet
