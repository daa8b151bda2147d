/*
 * Holds the exact parameter keys under which a caption's description, timing and transform are
 * stored, so that writers and readers of the instance share one spelling.
 */
#pragma once

// The parameters of the "Storyboard" instance that carry a caption.
namespace EkCaptionParam {
// Keys are plain strings including their spaces, so the compiler cannot notice a mismatch with a
// literal typed elsewhere.
constexpr const char* DescriptionString = "Description String";
constexpr const char* ResourceDir = "Resource Dir";
constexpr const char* FillMode = "Fill Mode";
constexpr const char* TrackOpacity = "Track Opacity";
constexpr const char* IsCaption = "Is Caption";
constexpr const char* IsModularCaption = "Is Modular Caption";
// The constants drop the "Caption" that many keys contain, so search for both forms when tracing a
// parameter.
constexpr const char* AnimPeriod = "Caption Anim Period";
constexpr const char* InDuration = "Caption In Duration";
constexpr const char* OutDuration = "Caption Out Duration";
constexpr const char* EnableScaleFactor = "Enable Caption Scale Factor";
constexpr const char* ScaleFactor = "Caption Scale Factor";
constexpr const char* AnchorX = "Caption AnchorX";
constexpr const char* AnchorY = "Caption AnchorY";
constexpr const char* ScaleX = "Caption ScaleX";
constexpr const char* ScaleY = "Caption ScaleY";
constexpr const char* RotZ = "Caption RotZ";
constexpr const char* TransX = "Caption TransX";
constexpr const char* TransY = "Caption TransY";
constexpr const char* IsPanoramic = "Is Panoramic Caption";
constexpr const char* ContentWidth = "Caption Original Content Width";
constexpr const char* ContentHeight = "Caption Original Content Height";
} // namespace EkCaptionParam
