// Writes the program's icon as PNG files for the desktop, one per size: FOLDER/NxN.png. Run by the build.
#include "platform/pictures.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fputs("Usage: kavrin_icons FOLDER SIZE...\n", stderr);
        return 2;
    }
    QDir().mkpath(args[1]);
    for (const QString& size : args.mid(2)) {
        const int pixels = size.toInt();
        if (pixels <= 0 || !kavrin::programIcon(pixels).save(args[1] + "/" + size + "x" + size + ".png"))
            return 1;
    }
    return 0;
}
