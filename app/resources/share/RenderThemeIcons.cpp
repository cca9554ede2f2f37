// Build-time tool: renders the icons of ThemeIcons() from an icon theme's SVG files into the
// generated pixel table of the shared resource library.
//     vyk_render_theme_icons <theme folder> <output .cpp>
// An icon the theme lacks is reported and left out, so its image keeps the drawing.
#include "app/resources/share/ThemeIcons.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

constexpr const char* kContexts[] = {"actions", "devices", "status", "places", "apps"};

// The icon's SVG drawn for the size nearest above it (or else the largest): the theme's small
// sizes are hinted to their pixel grid.
QString FindIcon(const QString& theme, const char* name, int size)
{
    QString best;
    int bestSize = 0;
    for (const char* context : kContexts) {
        const QDir folder(theme + "/" + context);
        for (const QString& entry : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool number = false;
            const int drawnFor = entry.toInt(&number);
            const QString file = folder.filePath(entry + "/" + name + ".svg");
            if (!number || !QFileInfo::exists(file))
                continue;
            const bool better = best.isEmpty() || (drawnFor >= size ? bestSize < size || drawnFor < bestSize
                                                                    : bestSize < size && drawnFor > bestSize);
            if (better) {
                best = file;
                bestSize = drawnFor;
            }
        }
    }
    return best;
}

bool Render(const QString& file, int size, std::vector<unsigned char>& bgra)
{
    QSvgRenderer renderer(file);
    if (!renderer.isValid())
        return false;
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        renderer.render(&painter);
    }
    bgra.clear();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const QRgb pixel = image.pixel(x, y);
            bgra.insert(bgra.end(), {static_cast<unsigned char>(qBlue(pixel)), static_cast<unsigned char>(qGreen(pixel)),
                                     static_cast<unsigned char>(qRed(pixel)), static_cast<unsigned char>(qAlpha(pixel))});
        }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <theme folder> <output .cpp>\n", argv[0]);
        return 2;
    }
    const QString theme = QString::fromLocal8Bit(argv[1]);
    std::ostringstream arrays;
    std::ostringstream table;
    const auto icons = ThemeIcons();
    int rendered = 0;
    for (size_t i = 0; i < icons.size(); ++i) {
        const ThemeIcon& icon = icons[i];
        const QString file = FindIcon(theme, icon.name, icon.size);
        std::vector<unsigned char> bgra;
        if (file.isEmpty() || !Render(file, icon.size, bgra)) {
            std::printf("theme icon \"%s\" not found in %s: its image keeps the drawing\n", icon.name, argv[1]);
            continue;
        }
        arrays << "constexpr std::uint8_t kIcon" << i << "[] = {";
        for (size_t b = 0; b < bgra.size(); ++b)
            arrays << (b % 24 == 0 ? "\n    " : " ") << static_cast<int>(bgra[b]) << ",";
        arrays << "\n};\n";
        table << "    {" << i << ", kIcon" << i << "},\n";
        ++rendered;
    }
    std::ostringstream out;
    out << "// Generated at build time by vyk_render_theme_icons from " << argv[1] << ".\n"
        << "#include \"app/resources/share/ThemeIcons.h\"\n\nnamespace {\n\n"
        << arrays.str();
    if (rendered != 0)
        out << "\nconstexpr RenderedThemeIconPixels kRendered[] = {\n" << table.str() << "};\n";
    out << "\n} // namespace\n\nstd::span<const RenderedThemeIconPixels> RenderedThemeIcons() { return "
        << (rendered != 0 ? "kRendered" : "{}") << "; }\n";
    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    file << out.str();
    return file ? 0 : 1;
}
