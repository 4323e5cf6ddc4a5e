#include "ModalAnswers.h"

#include <QGuiApplication>

#include <cstdio>

namespace velmoro {

namespace {
ModalAnswers* installedProvider = nullptr;
} // namespace

void ModalAnswers::install(ModalAnswers* provider)
{
    installedProvider = provider;
}

bool ModalAnswers::withoutDisplay()
{
    const QString platform = QGuiApplication::platformName();
    return platform == u"offscreen" || platform == u"minimal";
}

std::optional<QString> ModalAnswers::preset(const ModalRequest& request)
{
    if (installedProvider)
        return installedProvider->answer(request);
    if (!withoutDisplay())
        return std::nullopt;
    // Nobody could click: say what would have been asked so a whole-program run can be checked.
    std::fprintf(stderr, "[%s] %s\n", qUtf8Printable(request.title), qUtf8Printable(request.text));
    std::fflush(stderr);
    return request.choices.isEmpty() ? QString() : request.choices.first();
}

} // namespace velmoro
