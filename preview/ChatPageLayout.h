#pragma once

class QWidget;

// Places the chat mock-up and the group on the page's right edge as the page is resized. The
// mock-up fills the page beside the group, full height, but is drawn for a window at least
// `minimumWidth` wide: on a narrower page it keeps that width and the group covers its
// right-hand part. A layout would instead squeeze the mock-up or widen the main window.
void layOutChatPage(QWidget *page, QWidget *mockup, QWidget *rightGroup, int minimumWidth);
