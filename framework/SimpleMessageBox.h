#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace velmoro {

// The program's own message box: a message and one, two or three buttons; only its buttons close it,
// and the pressed button's word, after the keyword, is the reply.
class SimpleMessageBox : public QDialog
{
    Q_OBJECT
public:
    enum Type { OkOnly = 0, YesNo = 1, YesNoCancel = 2 };

    // Positions and sizes in twips; width and height are the outer size, title bar included.
    struct Layout
    {
        int width = 0;
        int height = 0;
        int labelLeft = 0;
        int labelTop = 0;
        int buttonTop = 0;
        int buttonWidth = 0;
        int okLeft = 0;
        int yesLeft = 0;
        int noLeft = 0;
        int cancelLeft = 0;
    };
    static Layout computeLayout(int type, int labelWidth, int labelHeight, int buttonHeight, int titleBarHeight);
    // The caption height in twips.
    static int titleBarHeight();

    explicit SimpleMessageBox(QWidget* parent = nullptr);

    void setKeyword(const QString& keyword) { m_keyword = keyword; }
    void setTitle(const QString& title) { setWindowTitle(title); }
    // Set before the message: the message lays the box out for the type.
    void setType(int type);
    void setMessage(const QString& message);
    QString replyText() const { return m_reply; }
    // The words of the buttons on show, in their order.
    QStringList choiceWords() const;

    // Shows the box modal until a button is pressed (or lets a preset answer press one) and returns the
    // reply.
    QString run();

Q_SIGNALS:
    // A button was pressed; the box is about to close.
    void formUnloaded();

public Q_SLOTS:
    void reject() override; // Escape does not close it

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void press(const QString& word);
    QPushButton* buttonFor(const QString& word) const;

    QLabel* m_message;
    QPushButton* m_ok;
    QPushButton* m_yes;
    QPushButton* m_no;
    QPushButton* m_cancel;
    QString m_keyword;
    int m_type = OkOnly;
    QString m_reply;
};

} // namespace velmoro
