#pragma once

#include <QString>

#include <optional>

namespace velmoro {

// The web page's settings in the settings file's [Web] section: whether it is on, where it listens, the
// password's hash and the certificate files. Off, on 127.0.0.1, until the user says otherwise.
struct WebSettings
{
    static constexpr quint16 DefaultPort = 8480;
    static inline const QString DefaultAddress = QStringLiteral("127.0.0.1");

    bool enabled = false;
    QString address = DefaultAddress;
    quint16 port = DefaultPort;
    QString passwordHash;
    // Given by the user (both or neither); empty: a certificate made on first use beside the settings.
    QString certificateFile;
    QString keyFile;

    static WebSettings read(const QString& settingsPath);
    // Writes the fields that differ from what the file holds; false when the file could not be written.
    bool write(const QString& settingsPath) const;

    // Where the certificate made on first use is kept: beside the settings file.
    static QString madeCertificateFile(const QString& settingsPath);
    static QString madeKeyFile(const QString& settingsPath);
};

} // namespace velmoro
