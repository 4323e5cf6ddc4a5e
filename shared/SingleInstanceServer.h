#pragma once

#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

class QLocalServer;

namespace velmoro {

// The first instance's side of the single-instance check: holds the per-user lock and answers
// later starts by bringing its last active window forward. Lives as a child of the application.
class SingleInstanceServer : public QObject
{
    Q_OBJECT
public:
    SingleInstanceServer(std::unique_ptr<QLockFile> lock, const QString& socketPath, QObject* parent);
    ~SingleInstanceServer() override;

    bool isListening() const;
    // Brings the last active window (or any visible top-level window) forward.
    void activate(bool show, QChar character);

Q_SIGNALS:
    void activated();

private:
    void onConnection();
    QWidget* target() const;

    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server;
    QPointer<QWidget> m_lastActive;
};

} // namespace velmoro
