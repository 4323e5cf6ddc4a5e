#pragma once

#include "controls/FramedControl.h"

class QKeyEvent;
class QLineEdit;

namespace velmoro {

// The shared build of the input and display boxes: one single-line field inside a painted frame, the
// design's navigation keys (Enter and the arrows move between fields), the edited-text colour and the
// sizing from the font. Members add their own value, typing rules and commit.
class InputBoxBase : public FramedControl
{
    Q_OBJECT
public:
    explicit InputBoxBase(QWidget* parent = nullptr);

    int gdTextAlign() const { return m_textAlign; }
    void setGdTextAlign(int align);
    int gdFontSize() const { return m_fontSize; }
    void setGdFontSize(int points);
    bool gdLocked() const { return m_locked; }
    void setGdLocked(bool locked);
    quint32 gdAForeColor() const { return m_aForeColor; }
    void setGdAForeColor(quint32 color) { m_aForeColor = color; }
    int gdEnterFieldBehavior() const { return m_enterFieldBehavior; }
    void setGdEnterFieldBehavior(int behavior) { m_enterFieldBehavior = behavior; }
    int gdTabBehavior() const { return m_tabBehavior; }
    void setGdTabBehavior(int behavior) { m_tabBehavior = behavior; }
    // The shown text, and the selected text (or the selection at the last focus loss).
    virtual QString gdText() const;
    QString gdSelText() const;

    QLineEdit* textField() const { return m_field; }
    // The width the box needs to show text whole in its font, frame and field margins included.
    int widthShowing(const QString& text) const;

Q_SIGNALS:
    // The user changed the value (on leaving the field, on F5, or on a drop).
    void updatedByUser();

protected:
    // A typed key the member may take: true when it handled (or refused) the key itself.
    virtual bool typedKey(QKeyEvent* event);
    // A Ctrl or Alt combination before the field sees it: true when the member swallowed it.
    virtual bool shortcutKey(QKeyEvent*) { return false; }
    // Clipboard text on its way into the field; members leave out what they cannot take.
    virtual QString pastedText(const QString& text) { return text; }
    virtual void entered() { }
    virtual void left() { }
    // F5: members that commit on F5 override this.
    virtual void commitByKey() { }
    // The text changed by the user other than through typedKey (paste, drop, delete).
    virtual void editedText(const QString& previous) { }
    // Whether the value differs from the one at entry: the edited colour shows.
    virtual bool changedSinceEntry() const { return false; }
    // Selects the whole text on entry; after a click once the click is through, as the caret lands later.
    void selectForEntry();
    // Height of the box for its font; members that size otherwise override.
    virtual int boxHeight() const;
    // Refuses the key or change audibly; the reason goes to the log for support.
    void refuse(const char* why) const;
    void updateTextColor();
    QColor currentTextColor() const override;
    void applyGeometryRules();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool navigationKey(QKeyEvent* event);
    void takeDrop(const QString& text);

    QLineEdit* m_field;
    int m_textAlign = 0;
    int m_fontSize = 11;
    bool m_locked = false;
    quint32 m_aForeColor = 0xFF0000;
    int m_enterFieldBehavior = 0;
    int m_tabBehavior = 1;
    bool m_editedColor = false;
    QString m_lastSelection;
    QString m_textBeforeEdit;
    bool m_applyingRules = false;
    // Entered and not yet left by the user: a focus loss to another window or a menu does not count.
    bool m_inside = false;
    Qt::FocusReason m_entryReason = Qt::OtherFocusReason;
};

} // namespace velmoro
