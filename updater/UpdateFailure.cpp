#include "UpdateFailure.h"

namespace velmoro {

QString UpdateFailure::MessageText() const
{
    switch (kind) {
    case Kind::NoProgramFile:
        return QStringLiteral("実行ファイルが指定されていません。");
    case Kind::NoDownloads:
        return QStringLiteral("（サーバー側エラー）ダウンロードするファイルが指定されていません。");
    case Kind::DownloadFailed:
        return QStringLiteral("（更新エラー）Version") + version + QStringLiteral("の更新に失敗いたしました。");
    case Kind::Unexpected:
        break;
    }
    return QStringLiteral("バージョン更新中にエラーが発生いたしました。\r\n"
                          "（既にアプリケーション起動中の場合は、一旦終了させてください。）");
}

} // namespace velmoro
