/*
 * Turns an UpdateFailure into the text its message box shows. messageText builds one message for
 * each kind and adds version, installed or detail where that kind carries them.
 * startsInstalledProgram tells the caller which kinds still lead to the installed program being
 * started.
 */
#include "UpdateFailure.h"

namespace velmoro {

QString UpdateFailure::messageText() const
{
    // Unexpected breaks out of the switch so that it shares the generic closing message below.
    switch (kind) {
    case Kind::NoProgramFile:
        return QStringLiteral("実行ファイルが指定されていません。");
    case Kind::NoDownloads:
        return QStringLiteral("（サーバー側エラー）ダウンロードするファイルが指定されていません。");
    case Kind::DownloadFailed:
        return QStringLiteral("（更新エラー）Version") + version + QStringLiteral("の更新に失敗いたしました。");
    case Kind::Untrusted:
        return QStringLiteral("（更新エラー）更新情報の署名を確認できませんでした。更新せずに起動します。");
    case Kind::Expired:
        return QStringLiteral("（更新エラー）更新情報の有効期限が切れています。更新せずに起動します。");
    case Kind::OlderRelease:
        return QStringLiteral("（更新エラー）更新情報のVersion") + version
            + QStringLiteral("はインストール済みのVersion") + installed
            + QStringLiteral("より古いため、更新せずに起動します。");
    case Kind::FileRefused:
        return QStringLiteral("（更新エラー）Version") + version + QStringLiteral("の更新に失敗いたしました。\r\n")
            + detail;
    case Kind::InfoRefused:
        return QStringLiteral("（更新エラー）更新情報の取得先が安全なアドレスではないため、更新せずに起動します。\r\n")
            + detail;
    case Kind::Unexpected:
        break;
    }
    return QStringLiteral("バージョン更新中にエラーが発生いたしました。\r\n"
                          "（既にアプリケーション起動中の場合は、一旦終了させてください。）");
}

bool UpdateFailure::startsInstalledProgram() const
{
    // True for the five refusal kinds and false for the other four, which all end the run without
    // starting anything.
    return kind == Kind::Untrusted || kind == Kind::Expired || kind == Kind::OlderRelease || kind == Kind::FileRefused
        || kind == Kind::InfoRefused;
}

} // namespace velmoro
