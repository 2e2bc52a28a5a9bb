/*
 * Places the chat preview's mock-up and right-hand group by hand, with no layout. The helper
 * object is a child of the page, so it is deleted with the page. It places both widgets once when
 * it is made and again on every resize of the page. layOutChatPage only creates it.
 */
#include "preview/ChatPageLayout.h"

#include <QEvent>
#include <QWidget>

namespace {

class ChatPageLayout : public QObject
{
public:
    ChatPageLayout(QWidget *page, QWidget *mockup, QWidget *rightGroup, int minimumWidth)
        : QObject(page)
        , m_page(page)
        , m_mockup(mockup)
        , m_rightGroup(rightGroup)
        , m_minimumWidth(minimumWidth)
    {
        // Raised so that, where the two widgets overlap, the group is drawn over the mock-up.
        m_rightGroup->raise();
        page->installEventFilter(this);
        place();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_page && event->type() == QEvent::Resize)
            place();
        return false;
    }

private:
    void place()
    {
        const int width = m_page->width();
        const int height = m_page->height();
        const int groupWidth = m_rightGroup->width();
        m_rightGroup->setGeometry(width - groupWidth, 0, groupWidth, height);
        // With a 400-wide page, a 180-wide group and a minimum of 480, the group sits at x 220 and
        // the mock-up stays 480 wide, so the group covers x 220 to 400 of it.
        m_mockup->setGeometry(0, 0, qMax(m_minimumWidth, width - groupWidth), height);
    }

    QWidget *m_page;
    QWidget *m_mockup;
    QWidget *m_rightGroup;
    int m_minimumWidth;
};

} // namespace

void layOutChatPage(QWidget *page, QWidget *mockup, QWidget *rightGroup, int minimumWidth)
{
    new ChatPageLayout(page, mockup, rightGroup, minimumWidth);
}
