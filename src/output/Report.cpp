/*
 * Loads print templates from JSON into a TReport, and offers the lookups and text handling used to
 * fill them and to search prepared pages. FromResource reads the bytes and FromJson parses them,
 * going through ReadPage and ReadObject for each page and object. Values are checked while
 * reading, and the checks end in Malformed, which throws, so a rejected template yields no partial
 * report. After loading, callers reach objects by name and change their lines with SetText.
 */
#include "output/Report.h"

#include "storage/Text.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <initializer_list>
#include <stdexcept>
#include <utility>

// The templates live in the static core library; nothing else references
// their resource object, so the linker would drop it without this.
static bool InitReportResources()
{
    // The macro declares a function at global scope, so it cannot be used inside a namespace; this
    // function therefore stands outside the unnamed one.
    Q_INIT_RESOURCE(reports);
    return true;
}

namespace {

// Being noreturn, it lets callers such as Choice end with this call and no return value.
[[noreturn]] void Malformed(const QString &what)
{
    throw std::runtime_error(QStringLiteral("Modello di stampa non valido: %1").arg(what).toStdString());
}

QJsonValue Required(const QJsonObject &json, const char *key, const QString &owner)
{
    const QJsonValue value = json.value(QLatin1String(key));
    // Only an absent key fails. An explicit null passes, which Colour relies on to tell "no
    // colour" from a forgotten entry.
    if (value.isUndefined())
        Malformed(QStringLiteral("%1 senza \"%2\"").arg(owner, QLatin1String(key)));
    return value;
}

double Number(const QJsonObject &json, const char *key, const QString &owner)
{
    const QJsonValue value = Required(json, key, owner);
    // Nothing is converted: a number written as the string "12" is rejected.
    if (!value.isDouble())
        Malformed(QStringLiteral("%1: \"%2\" non \u00E8 un numero").arg(owner, QLatin1String(key)));
    return value.toDouble();
}

QColor Colour(const QJsonValue &value, const QString &owner)
{
    // Null or absent gives an invalid QColor, which stands for no colour. Anything else must be a
    // colour name QColor knows; a JSON number reads as an empty string and is rejected.
    if (value.isNull() || value.isUndefined())
        return QColor();
    const QColor colour(value.toString());
    if (!colour.isValid())
        Malformed(QStringLiteral("%1: colore %2").arg(owner, value.toString()));
    return colour;
}

// One of a few named values: "left" → Qt::AlignLeft and the like.
template <class Value>
Value Choice(const QString &text, std::initializer_list<std::pair<const char *, Value>> choices, const QString &owner)
{
    // The comparison is case-sensitive, so "Left" is not taken for "left".
    for (const auto &choice : choices)
        if (text == QLatin1String(choice.first))
            return choice.second;
    Malformed(QStringLiteral("%1: valore %2").arg(owner, text));
}

Qt::Alignment Horizontal(const QString &text, const QString &owner)
{
    return Choice<Qt::Alignment>(
        text, {{"left", Qt::AlignLeft}, {"right", Qt::AlignRight}, {"center", Qt::AlignHCenter}}, owner);
}

Qt::Alignment Vertical(const QString &text, const QString &owner)
{
    return Choice<Qt::Alignment>(
        text, {{"top", Qt::AlignTop}, {"bottom", Qt::AlignBottom}, {"center", Qt::AlignVCenter}}, owner);
}

TBandKind BandKind(const QString &text, const QString &owner)
{
    return Choice<TBandKind>(text,
                             {{"reportTitle", TBandKind::ReportTitle},
                              {"masterData", TBandKind::MasterData},
                              {"dataFooter", TBandKind::DataFooter}},
                             owner);
}

TReportObject ReadObject(const QJsonObject &json, const QString &band)
{
    TReportObject object;
    // The object has no name to report yet, so a missing one is blamed on a generic "oggetto";
    // later errors carry the name itself.
    object.name = Required(json, "name", QStringLiteral("oggetto")).toString();
    const QString owner = object.name;
    object.band = band;
    object.left = Number(json, "left", owner);
    object.top = Number(json, "top", owner);
    object.width = Number(json, "width", owner);
    object.height = Number(json, "height", owner);
    const QString kind = Required(json, "kind", owner).toString();
    // Shapes and lines end here without font, alignment or text. Their fill may be left out, while
    // frame must be present even if it is null.
    if (kind == QLatin1String("shape") || kind == QLatin1String("line")) {
        object.kind = kind == QLatin1String("shape") ? TReportObjectKind::Shape : TReportObjectKind::Line;
        object.fill = Colour(json.value(QLatin1String("fill")), owner);
        object.frame = Colour(Required(json, "frame", owner), owner);
        object.frameWidth = Number(json, "frameWidth", owner);
        return object;
    }
    if (kind != QLatin1String("text"))
        Malformed(QStringLiteral("%1: tipo %2").arg(owner, kind));
    object.kind = TReportObjectKind::Text;
    const QJsonObject font = Required(json, "font", owner).toObject();
    object.font.family = Required(font, "family", owner).toString();
    object.font.size = Number(font, "size", owner);
    // Required checks only that the key exists; toBool reads a value that is not a boolean as
    // false.
    object.font.bold = Required(font, "bold", owner).toBool();
    object.font.color = Colour(Required(font, "color", owner), owner);
    object.fill = Colour(Required(json, "fill", owner), owner);
    object.horizontal = Horizontal(Required(json, "halign", owner).toString(), owner);
    object.vertical = Vertical(Required(json, "valign", owner).toString(), owner);
    object.wordWrap = Required(json, "wordWrap", owner).toBool();
    object.clipped = Required(json, "clip", owner).toBool();
    object.canGrow = Required(json, "canGrow", owner).toBool();
    // The key must be present and false, since growing boxes are refused when the template loads
    // rather than when it prints.
    if (object.canGrow)
        Malformed(QStringLiteral("%1: le caselle che crescono non sono previste").arg(owner));
    object.expressions = Required(json, "expressions", owner).toBool();
    const QJsonObject gaps = Required(json, "gaps", owner).toObject();
    object.gapLeft = Number(gaps, "left", owner);
    object.gapTop = Number(gaps, "top", owner);
    object.gapRight = Number(gaps, "right", owner);
    object.gapBottom = Number(gaps, "bottom", owner);
    // Optional, unlike the other text settings; 0 means the template gives no line height.
    object.lineHeight = json.value(QLatin1String("lineHeight")).toDouble(0);
    object.SetText(Required(json, "text", owner).toString());
    return object;
}

TReportPage ReadPage(const QJsonObject &json)
{
    TReportPage page;
    page.name = Required(json, "name", QStringLiteral("pagina")).toString();
    const QString owner = page.name;
    const QString kind = Required(json, "kind", owner).toString();
    if (kind == QLatin1String("data")) {
        // A data page keeps only its name and this flag, but still takes a place in the report's
        // pages, so page indexes count it.
        page.isDataPage = true;
        return page;
    }
    if (kind != QLatin1String("report"))
        Malformed(QStringLiteral("%1: tipo %2").arg(owner, kind));
    page.paperSize = int(Number(json, "paperSize", owner));
    page.paperWidth = Number(json, "paperWidth", owner);
    page.paperHeight = Number(json, "paperHeight", owner);
    // Set directly, not through SetOrientation, so the paper sizes stay as read. The template must
    // already give them for its orientation.
    page.orientation = Choice<QPageLayout::Orientation>(
        Required(json, "orientation", owner).toString(),
        {{"portrait", QPageLayout::Portrait}, {"landscape", QPageLayout::Landscape}}, owner);
    const QJsonObject margins = Required(json, "margins", owner).toObject();
    page.margins = QMarginsF(Number(margins, "left", owner), Number(margins, "top", owner),
                             Number(margins, "right", owner), Number(margins, "bottom", owner));
    // Objects placed straight on the page carry an empty band name and come before all bands in
    // the list.
    for (const QJsonValue value : json.value(QLatin1String("objects")).toArray())
        page.objects.push_back(ReadObject(value.toObject(), QString()));
    for (const QJsonValue value : json.value(QLatin1String("bands")).toArray()) {
        const QJsonObject bandJson = value.toObject();
        TReportObject band;
        band.kind = TReportObjectKind::Band;
        band.name = Required(bandJson, "name", QStringLiteral("banda")).toString();
        band.bandKind = BandKind(Required(bandJson, "kind", band.name).toString(), band.name);
        band.width = Number(bandJson, "width", band.name);
        band.height = Number(bandJson, "height", band.name);
        band.rowCount = bandJson.value(QLatin1String("rowCount")).toInt(1);
        band.allowSplit = bandJson.value(QLatin1String("allowSplit")).toBool(false);
        // The list is flat: a band comes first and its children follow, tied to it only by the
        // band's name. Renaming a band means updating its children too.
        page.objects.push_back(band);
        for (const QJsonValue child : bandJson.value(QLatin1String("objects")).toArray())
            page.objects.push_back(ReadObject(child.toObject(), band.name));
    }
    return page;
}

} // namespace

void TReportObject::SetText(const QString &text)
{
    lines.clear();
    if (text.isEmpty())
        return;
    QString current;
    // CR, LF and CR LF each end one line. "a\r\n\nb" gives "a", an empty line and "b"; "a\n" gives
    // just "a"; a lone "\n" gives one empty line.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(current);
            current.clear();
            // Skips the LF of a CR LF pair, which would otherwise add an empty line.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            current.append(c);
        }
    }
    // A final line break ends the last line rather than starting an empty one.
    const QChar last = text.back();
    if (last != QLatin1Char('\r') && last != QLatin1Char('\n'))
        lines.append(current);
}

QString TReportObject::Text() const
{
    // Breaks come back as CR LF whatever they were, and a final one is lost: "a\nb\n" returns as
    // "a\r\nb".
    return lines.join(QStringLiteral("\r\n"));
}

void TReportPage::SetOrientation(QPageLayout::Orientation newOrientation)
{
    // Without this check, asking for the present orientation would swap the sizes wrongly. A 210
    // by 297 portrait page becomes 297 by 210 only on a real change; the margins stay as they are.
    if (newOrientation == orientation)
        return;
    orientation = newOrientation;
    std::swap(paperWidth, paperHeight);
}

QStringList TPreparedItem::Texts() const
{
    QStringList texts;
    for (const TPreparedLine &line : lines)
        texts.append(line.text);
    return texts;
}

QList<const TPreparedItem *> TPreparedPage::FindAll(const QString &name) const
{
    // The pointers lead into this page's own items, so they must not outlive the page or a change
    // to that list.
    QList<const TPreparedItem *> found;
    for (const TPreparedItem &item : items)
        if (AsciiFoldCompare(item.object.name, name) == 0)
            found.append(&item);
    return found;
}

const TPreparedItem *TPreparedPage::Find(const QString &name) const
{
    // With several items of the same name, the first in page order wins.
    const QList<const TPreparedItem *> found = FindAll(name);
    return found.isEmpty() ? nullptr : found.first();
}

TReport TReport::FromJson(const QByteArray &json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // Valid JSON whose top level is an array is refused as well.
    if (document.isNull() || !document.isObject())
        Malformed(error.errorString());
    const QJsonObject root = document.object();
    TReport report;
    report.name = Required(root, "name", QStringLiteral("report")).toString();
    // A missing "pages" entry reads as an empty array, giving a report without pages; the error
    // then comes from the first Page or Object call.
    for (const QJsonValue value : root.value(QLatin1String("pages")).toArray())
        report.pages.push_back(ReadPage(value.toObject()));
    return report;
}

TReport TReport::FromResource(const QString &path)
{
    // Runs once, on the first call, and must come before the file is opened, because the path
    // resolves only after the resources are registered.
    static const bool registered = InitReportResources();
    (void)registered;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Malformed(QStringLiteral("%1 non trovato").arg(path));
    return FromJson(file.readAll());
}

TReportObject *TReport::FindObject(const QString &objectName)
{
    // Pages are searched in order and the first match wins, ignoring ASCII case. Bands are in the
    // same lists, so a band's name finds the band.
    for (TReportPage &page : pages)
        for (TReportObject &object : page.objects)
            if (AsciiFoldCompare(object.name, objectName) == 0)
                return &object;
    return nullptr;
}

const TReportObject *TReport::FindObject(const QString &objectName) const
{
    // The cast only shares the search: the other overload changes nothing, and the result is const
    // again.
    return const_cast<TReport *>(this)->FindObject(objectName);
}

TReportObject &TReport::Object(const QString &objectName)
{
    TReportObject *object = FindObject(objectName);
    // Use FindObject where absence is acceptable; here a missing name throws, so the reference
    // returned is always to a real object.
    if (!object)
        Malformed(QStringLiteral("%1 non ha l'oggetto %2").arg(name, objectName));
    return *object;
}

TReportPage &TReport::Page(int index)
{
    // Indexes count from 0 and include data pages.
    if (index < 0 || index >= int(pages.size()))
        Malformed(QStringLiteral("%1 non ha la pagina %2").arg(name).arg(index));
    return pages[size_t(index)];
}
