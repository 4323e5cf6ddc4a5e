#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

namespace velmoro {

// Turns an interface keyword into a new window and the name of the driver that runs it; keywords not in
// the table give neither.
class WindowFactory
{
public:
    using Factory = std::function<std::unique_ptr<QWidget>()>;
    struct Interface
    {
        QString driverName;
        std::unique_ptr<QWidget> window;
    };

    void add(const QString& ifKeyword, Factory factory, const QString& driverName = QStringLiteral("VBForm"));
    // A new window on every call.
    Interface getInterface(const QString& ifKeyword) const;

private:
    struct Row
    {
        Factory factory;
        QString driverName;
    };
    std::map<QString, Row> m_rows;
};

} // namespace velmoro
