#include "app/measure/TextExtent.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>

namespace {

TextExtentFunction& Installed()
{
    static TextExtentFunction function;
    return function;
}

} // namespace

void SetTextExtentFunction(TextExtentFunction function)
{
    Installed() = std::move(function);
}

QSize TextExtent(const QFont& font, const std::string& text)
{
    if (Installed())
        return Installed()(font, text);
    const QFontMetrics metrics(font);
    return QSize(metrics.horizontalAdvance(QString::fromStdString(text)), metrics.height());
}
