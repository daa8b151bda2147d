// The caption page's colours and outline reach the description the engine
// draws the caption from. (The storyboard's text drawing lands apart; the
// end-to-end check of its pixels runs through the whole road.)
#include "app/panels/caption/KSCaptionEditPage.h"
#include "app/player/controls/KSColorToolButton.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/storyboard/EkStoryboardValueConversions.h"
#include "tests/app/panels/caption/KSCaptionPanelFixture.h"

#include <QCheckBox>
#include <QXmlStreamReader>

namespace {

using KSCaptionEditPageRenderTest = KSCaptionPanelFixture;

// An attribute of the first text track of the caption's description.
QString textTrackAttribute(CKSTrackCaption* caption, const char* name)
{
    const CEkString description =
        caption->engineCaption()->getInstance()->getStringVal("Description String");
    QXmlStreamReader reader(description.toQString());
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == "textTrack")
            return reader.attributes().value(name).toString();
    }
    return {};
}

} // namespace

TEST_F(KSCaptionEditPageRenderTest, DescriptionCarriesTextAndOutlineColours)
{
    CKSTrackCaption* caption = addModular("Colours");
    ASSERT_NE(caption, nullptr);
    CKSCaptionEditPage page;
    page.setCaption(caption);
    emit page.findChild<CKSColorToolButton*>("btn_TextColor")->signalColorChange(Qt::red);
    const SEkColor red{1.0f, 0.0f, 0.0f, caption->getTextColor().alpha};
    EXPECT_EQ(textTrackAttribute(caption, "color"), EkColorToString(red).toQString());

    auto* outline = page.findChild<QCheckBox*>("checkBox_Border");
    outline->setChecked(false);
    emit page.findChild<CKSColorToolButton*>("btn_borderColor")->signalColorChange(Qt::blue);
    EXPECT_NE(textTrackAttribute(caption, "drawOutline"), "1");
    outline->setChecked(true);
    EXPECT_EQ(textTrackAttribute(caption, "drawOutline"), "1");
    const SEkColor blue{0.0f, 0.0f, 1.0f, caption->getOutlineColor().alpha};
    EXPECT_EQ(textTrackAttribute(caption, "outlineColor"), EkColorToString(blue).toQString());
}
