#pragma once

#include <QTimer>
#include <QWidget>

namespace velmoro {

// The main window's bottom bar: a sunken frame, the program's logo, the status text, a scrolling
// progress strip while the site is being reached, and the size grip.
class Statusbar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Height = 20;
    static constexpr int StripStepPixels = 2;
    static constexpr int StripStepMs = 40;
    static constexpr int StripPeriodPixels = 150;

    explicit Statusbar(QWidget* parent = nullptr);

    QString statusMessage() const { return m_message; }
    void setStatusMessage(const QString& text);
    bool gdChangeableLineVisible() const { return m_gripVisible; }
    void setGdChangeableLineVisible(bool visible);

    void accessAnimationStart();
    void accessAnimationStop();

    // Where the parts sit now, in the bar's pixels (an empty rectangle for a part not shown).
    QRect logoRect() const { return m_logo; }
    QRect messageRect() const { return m_label; }
    QRect stripRect() const { return m_strip; }
    bool stripRunning() const { return m_stripTimer.isActive(); }
    int stripOffset() const { return m_offset; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The design's height, or more when the desktop's font needs it for the status text.
    void applyHeight();
    void relayout();
    bool hostMinimized() const;
    bool gripShown() const;

    QString m_message;
    bool m_gripVisible = true;
    bool m_stripOn = false;
    int m_offset = 0;
    QTimer m_stripTimer;
    QRect m_logo;
    QRect m_label;
    QRect m_strip;
};

} // namespace velmoro
