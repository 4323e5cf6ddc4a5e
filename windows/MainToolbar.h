#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <initializer_list>
#include <utility>
#include <vector>

namespace velmoro {

class Button;
class NumericInputBox;
class NumberDisplay;
class OptionButton;
class OptionGroup;
class SeparateLine;
class StringInputBox;
class TextDisplay;

// The strip across the top of the main window: the panel selector, the login line, the auction entry
// line and the item line. It only builds and places the controls; the main window wires them.
class MainToolbar : public QWidget
{
    Q_OBJECT
public:
    // The design height in twips.
    static constexpr int HeightTwips = 1875;

    explicit MainToolbar(QWidget* parent = nullptr);

    OptionGroup* panelMenu() const { return m_panelMenu; }
    TextDisplay* loginId() const { return m_loginId; }
    TextDisplay* loginState() const { return m_loginState; }
    StringInputBox* auctionId() const { return m_auctionId; }
    NumericInputBox* limit() const { return m_limit; }
    NumericInputBox* quantity() const { return m_quantity; }
    NumericInputBox* leadSeconds() const { return m_leadSeconds; }
    OptionGroup* method() const { return m_method; }
    OptionButton* stepMethod() const { return m_stepMethod; }
    TextDisplay* title() const { return m_title; }
    NumberDisplay* price() const { return m_price; }
    TextDisplay* autoExtension() const { return m_autoExtension; }
    TextDisplay* reserve() const { return m_reserve; }
    NumberDisplay* bidUnit() const { return m_bidUnit; }
    TextDisplay* endTime() const { return m_endTime; }
    TextDisplay* currentTime() const { return m_currentTime; }
    // The buttons, each named like the message it sends.
    QList<Button*> buttons() const;
    // Places every control at its design position, in pixels of the screen the toolbar is on now.
    void placeControls();

private:
    // The lines grow where a control must show more than its design size holds.
    int widthNeeded(QWidget* control) const;
    void fitLine(std::initializer_list<QString> line);
    void alignColumn(std::initializer_list<QString> column);
    // Room round a button's caption, so that the style's frame never clips it.
    static constexpr int CaptionMargin = 12;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Names the control and keeps its design rectangle (twips, within its parent) for placeControls.
    template <typename Control>
    Control* place(Control* control, const QString& name, QRect twips)
    {
        control->setObjectName(name);
        m_design.emplace_back(control, twips);
        return control;
    }
    Button* addButton(const QString& name, const QString& caption, QRect twips);
    void addLabel(const QString& name, const QString& text, QRect twips);
    TextDisplay* addTextDisplay(const QString& name, QRect twips, bool centred);
    NumberDisplay* addNumberDisplay(const QString& name, QRect twips);
    NumericInputBox*
    addNumberInput(const QString& name, QRect twips, int digits, int minimum, int maximum, int initial);

    SeparateLine* m_topLine;
    SeparateLine* m_bottomLine;
    OptionGroup* m_panelMenu;
    TextDisplay* m_loginId;
    TextDisplay* m_loginState;
    StringInputBox* m_auctionId;
    NumericInputBox* m_limit;
    NumericInputBox* m_quantity;
    NumericInputBox* m_leadSeconds;
    OptionGroup* m_method;
    OptionButton* m_stepMethod;
    TextDisplay* m_title;
    NumberDisplay* m_price;
    TextDisplay* m_autoExtension;
    TextDisplay* m_reserve;
    NumberDisplay* m_bidUnit;
    TextDisplay* m_endTime;
    TextDisplay* m_currentTime;
    std::vector<std::pair<QPointer<QWidget>, QRect>> m_design;
};

} // namespace velmoro
