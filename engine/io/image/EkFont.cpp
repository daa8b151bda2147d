#include "engine/io/image/EkFont.h"

#include "engine/core/text/EkByteArray.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/files/EkFile.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QRawFont>

#include <algorithm>
#include <cmath>

CEkFont::CEkFont(const SEkFontDesc& desc, bool letterSpacingOff)
    : m_styleName(desc.styleName), m_size(desc.size < 1.0f ? 1.0f : desc.size),
      m_letterSpacing(desc.letterSpacing), m_wordSpacing(desc.wordSpacing)
{
    if (!desc.family.isEmpty())
        m_family = desc.family;
    const uint32_t weight = uint32_t(desc.weight < 0 ? 50 : desc.weight) & 0x7f;
    m_fontBits = (uint32_t(desc.styleStrategy) & StyleStrategyMask) |
                 (uint32_t(desc.styleHint) << StyleHintShift) | (weight << WeightShift) |
                 (desc.fixedPitch ? FixedPitchBit : 0);
    const uint32_t stretch = uint32_t(std::clamp(desc.stretch, 0, 4000));
    m_styleBits = (uint32_t(desc.style) & StyleMask) | (stretch << StretchShift) |
                  ((uint32_t(desc.hintingPreference) & 0x3) << HintingShift) |
                  (desc.ignorePitch ? IgnorePitchBit : 0);
    m_flags = (letterSpacingOff ? LetterSpacingOff : 0) | AlwaysSet |
              ((uint32_t(desc.capitalization) & 0x7) << CapitalizationShift) |
              (desc.letterSpacingType == 1 ? LetterSpacingAbsolute : 0);
}

CEkFont::~CEkFont()
{
    delete m_metrics;
    delete m_font;
}

bool CEkFont::ensureFont()
{
    if (m_font)
        return true;
    m_font = new QFont();
    m_font->setFamily(EkResolveFontFamily(m_family));
    if (!m_styleName.isEmpty())
        m_font->setStyleName(m_styleName.toQString());
    m_font->setPixelSize(int(m_size));
    m_font->setWeight(weight());
    m_font->setFixedPitch((m_fontBits & FixedPitchBit) != 0);
    switch (m_styleBits & StyleMask) {
    case 1:
        m_font->setStyle(QFont::StyleItalic);
        break;
    case 2:
        m_font->setStyle(QFont::StyleOblique);
        break;
    default:
        m_font->setStyle(QFont::StyleNormal);
        break;
    }
    // The engine draws outlines whatever strategy the description asked for.
    m_font->setStyleStrategy(QFont::PreferOutline);
    m_font->setStretch(stretch());
    const bool absolute = (m_flags & LetterSpacingAbsolute) != 0;
    const float neutral = absolute ? 0.0f : 100.0f;
    // NaN compares unequal, so it counts as a spacing to apply.
    if (!(m_flags & LetterSpacingOff) && !(m_letterSpacing == neutral))
        m_font->setLetterSpacing(absolute ? QFont::AbsoluteSpacing : QFont::PercentageSpacing,
                                 m_letterSpacing);
    m_font->setWordSpacing(m_wordSpacing);
    m_metrics = new QFontMetricsF(*m_font);
    return true;
}

const QFont& CEkFont::toolkitFont()
{
    ensureFont();
    return *m_font;
}

const QFontMetricsF& CEkFont::metrics()
{
    ensureFont();
    return *m_metrics;
}

float CEkFont::ascent()
{
    return float(metrics().ascent());
}
float CEkFont::descent()
{
    return float(metrics().descent());
}
float CEkFont::height()
{
    return ascent() + descent();
}
float CEkFont::charWidth(char16_t unit)
{
    return float(metrics().horizontalAdvance(QChar(unit)));
}

void EkCreateFont(const SEkFontDesc& desc, bool letterSpacingOff, CEkFont** holder)
{
    if (holder)
        *holder = new CEkFont(desc, letterSpacingOff);
}

void EkSplitFontFamily(const CEkString& text, CEkString* family, CEkString* foundry)
{
    const int open = text.lastIndexOf(CEkChar('['));
    const int close = text.lastIndexOf(CEkChar(']'));
    if (open == -1 || open >= close) {
        *family = text;
        *foundry = CEkString();
        return;
    }
    *foundry = text.mid(open + 1, close - open - 1);
    const int end = open > 0 && text.at(open - 1).unicode() == ' ' ? open - 1 : open;
    *family = text.left(end);
}

QString EkResolveFontFamily(const CEkString& family)
{
    if (family.isEmpty())
        return EkDefaultFontFamily();
    CEkString name;
    CEkString foundry;
    EkSplitFontFamily(family, &name, &foundry);
    return name.toQString();
}

QString EkDefaultFontFamily()
{
    static const QString family = [] {
        QString name = QRawFont::fromFont(QFont(QString(), 256, -1, false)).familyName();
        // Fontconfig answers an explicitly empty family with a font engine
        // that keeps the empty name; the application's default font then
        // names what the system substitutes.
        if (name.isEmpty()) {
            QFont font;
            font.setPointSize(256);
            name = QRawFont::fromFont(font).familyName();
        }
        ekDebug("Default font family: %s", name.toUtf8().constData());
        return name;
    }();
    return family;
}

int EkQtWeightToCssWeight(int weight)
{
    static const int upperBounds[] = {6, 18, 37, 53, 60, 69, 78, 84};
    const int step = int(std::upper_bound(std::begin(upperBounds), std::end(upperBounds), weight) -
                         std::begin(upperBounds));
    return 100 * (step + 1);
}

int EkCssWeightToQtWeight(int cssWeight)
{
    static const int weights[] = {0, 12, 25, 50, 57, 63, 75, 81, 87};
    // 150, 250, ... 850 start the next weight.
    const int step = cssWeight < 150 ? 0 : std::min(8, (cssWeight - 150) / 100 + 1);
    return weights[step];
}

int EkAddApplicationFont(const CEkString& path)
{
    if (!path.startsWith(CEkLatin1String(":/")))
        return QFontDatabase::addApplicationFont(path.toQString());
    CEkFile file(path);
    if (!file.open(CEkIODevice::ReadOnly)) {
        ekCritical("Failed to open font file: %s", path.toUtf8().constData());
        return -1;
    }
    const CEkByteArray bytes = file.readAll();
    return QFontDatabase::addApplicationFontFromData(QByteArray(bytes.constData(), bytes.size()));
}

CEkStringList EkApplicationFontFamilies(int id)
{
    CEkStringList families;
    for (const QString& family : QFontDatabase::applicationFontFamilies(id))
        families.append(CEkString::fromQString(family));
    return families;
}
