#pragma once
// The pictures a topic names, as the preview shows them: bitmaps, GIFs and JPEGs through Qt's image readers,
// a hotspot picture (.shg, .mrb) as the bitmap it carries.
#include <QImage>
#include <QString>
#include <QStringList>
#include <string_view>

namespace kavrin {

// The first bitmap of a hotspot picture (device-independent, packed or not); a null image for a metafile, a
// device-dependent bitmap or a damaged file.
QImage hotspotPictureImage(std::string_view bytes);

// The file `name` in the first of `folders` that holds it (each ending in a delimiter or not), its letter case
// ignored as the help compiler ignores it; empty when none does.
QString findPictureFile(const QString& name, const QStringList& folders);

// The picture in `file`: a null image when it cannot be read.
QImage readPreviewPicture(const QString& file);

} // namespace kavrin
