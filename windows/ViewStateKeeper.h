#pragma once
#include "keywords/SettingsKeys.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

namespace velmoro {

class SelectListView;
class PaneSplitter;

// Keeps what the user arranged in a panel between runs: the column widths and sort order of its lists
// and the position of its splitter bar, in the settings file's "Window" section. What a user does is
// written a moment later in one go (a dragged column edge changes many times a second), and at the
// latest when the panel goes. An entry that does not fit the panel any more is left aside with a
// warning: the panel then opens as designed.
class ViewStateKeeper : public QObject
{
    Q_OBJECT
public:
    // An empty settingsPath keeps nothing.
    explicit ViewStateKeeper(QString settingsPath, QObject* parent = nullptr);
    ~ViewStateKeeper() override;

    // Restores the list's widths and sort under key ("<key>Widths", "<key>Sort") and keeps them.
    void keep(SelectListView* list, const QString& key);
    // Restores the splitter bar under key and keeps it.
    void keep(PaneSplitter* splitter, const QString& key);

    static QString section() { return SettingsKeys::WindowSection; }

private:
    struct KeptList
    {
        QPointer<SelectListView> list;
        QString key;
    };
    struct KeptSplitter
    {
        QPointer<PaneSplitter> splitter;
        QString key;
    };

    QString read(const QString& key) const;
    void save();

    QString m_settingsPath;
    QList<KeptList> m_lists;
    QList<KeptSplitter> m_splitters;
    QTimer m_saveSoon;
};

} // namespace velmoro
