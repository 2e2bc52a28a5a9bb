#pragma once

#include <QLineEdit>

namespace platform {

// A single-line edit whose text may be left unselected when the user tabs into it. A plain
// QLineEdit selects its whole text on Tab, Backtab and shortcut focus; with autoSelect off the
// selection and the cursor stay as they were, so a long path is not shown highlighted.
class LineEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(bool autoSelect READ autoSelect WRITE setAutoSelect)

public:
    explicit LineEdit(QWidget *parent = nullptr);

    bool autoSelect() const { return m_autoSelect; }
    void setAutoSelect(bool on) { m_autoSelect = on; }

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    bool m_autoSelect = true;
};

} // namespace platform
