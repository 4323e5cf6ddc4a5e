#pragma once

#include <QWidget>

class QLabel;

namespace velmoro {

// The updater's progress window: one label naming the version and file being downloaded, the window
// sized around it.
class ProgressWindow : public QWidget
{
public:
    // Pixels between the label and the window's edges: 15 left and top, the rest right and below.
    static constexpr int LabelOffset = 15;
    static constexpr int Margin = 35;

    explicit ProgressWindow(QWidget* parent = nullptr);

    static QString caption(const QString& version, const QString& fileName);

    // Names the file in the label, sizes the window around it and shows it.
    void showProgress(const QString& version, const QString& fileName);

    QLabel* messageLabel() const { return m_label; }

private:
    QLabel* m_label;
};

} // namespace velmoro
