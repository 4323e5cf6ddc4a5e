#pragma once

#include <QObject>

class QWidget;

namespace velmoro {

// Hosts the save, open and page set-up dialogs and keeps what the last save and the last open dialog
// left behind (keyword and chosen path, "" when cancelled) until the next one of the same kind.
class DialogBase : public QObject
{
    Q_OBJECT
public:
    explicit DialogBase(QWidget* owner = nullptr);

    void fileSaveMsg(const QString& keyword, const QString& filter, const QString& initialPath);
    void fileLoadMsg(const QString& keyword, const QString& filter, const QString& initialPath);
    void printerSetting();

    QString saveKeyword() const { return m_saveKeyword; }
    QString savePath() const { return m_savePath; }
    QString openKeyword() const { return m_openKeyword; }
    QString openPath() const { return m_openPath; }

    // "description|pattern|description|pattern" as Qt's "description (pattern);;…"; an empty filter
    // means all files.
    static QString toQtFilter(const QString& filter);
    // Where the dialog starts: an existing folder opens in it, anything else is proposed as the file.
    static QString startPath(const QString& initialPath);

Q_SIGNALS:
    void saveFormUnloaded();
    void loadFormUnloaded();

private:
    QWidget* m_owner;
    QString m_saveKeyword;
    QString m_savePath;
    QString m_openKeyword;
    QString m_openPath;
};

} // namespace velmoro
