/*
 * Keeps the storyboard contexts that outlive a frame and writes the storyboard scene that draws
 * the background image. A slot's context is looked up first and made through the positioner's
 * descriptor only when it is absent or of the wrong kind. Each entry owns one reference, given up
 * when the slot is dropped or the whole object is destroyed, while reset, release and cache
 * clearing are passed on to every context held. The scene text is rebuilt on each call, but the
 * image is probed only when its path changes.
 */
#include "engine/effects/geometry/EkGpuPositionerContext.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/text/EkByteArray.h"
#include "engine/effects/framework/EkEffectDescriptor.h"
#include "engine/io/files/EkFileInfo.h"
#include "engine/io/xml/EkXmlStreamWriter.h"
#include "engine/media/probing/EkMediaProbing.h"

#include <algorithm>
#include <utility>

namespace {

CEkString decimal(long long value)
{
    return CEkString("%1").arg(value);
}

CEkString shortest(double value)
{
    return CEkString("%1").arg(value);
}

} // namespace

CEkGpuPositionerContext::~CEkGpuPositionerContext()
{
    for (auto& [slot, entry] : m_slots)
        if (entry.context)
            entry.context->Release();
}

void CEkGpuPositionerContext::dropSlot(std::map<int32_t, SSlot>::iterator slot)
{
    // Resources are released explicitly because Release gives up only this reference, and another
    // holder could keep the context alive.
    if (slot->second.context) {
        slot->second.context->ReleaseResources();
        slot->second.context->Release();
    }
    m_slots.erase(slot);
}

IEkEffectContext* CEkGpuPositionerContext::ensureSlotContext(const CEkByteArray& name, int32_t slot)
{
    // Any name other than "storyboard3d" counts as 2-D.
    const bool twoD = name != CEkByteArray("storyboard3d");
    const auto found = m_slots.find(slot);
    if (found != m_slots.end()) {
        if (found->second.twoD == twoD)
            return found->second.context;
        // The entry is erased, so `found` is invalid from here on. If a later step fails, the slot
        // stays empty and the next call tries again.
        dropSlot(found);
    }
    IEkEffectDescriptor* positioner = nullptr;
    GetDescriptor(&positioner);
    if (!positioner)
        return nullptr;
    IEkEffectDescriptor* storyboard = nullptr;
    positioner->GetDependentEffectDescriptor(name, &storyboard);
    positioner->Release();
    if (!storyboard)
        return nullptr;
    IEkEffectContext* context = nullptr;
    if (EkFailed(storyboard->CreateContext(false, &context)))
        context = nullptr;
    storyboard->Release();
    if (!context)
        return nullptr;
    // The reference from CreateContext moves into the map; the caller only borrows the pointer,
    // until the slot changes kind or this object goes.
    m_slots[slot] = SSlot{context, twoD};
    return context;
}

CEkString CEkGpuPositionerContext::backgroundImageDescription(const CEkString& path, int32_t width,
                                                              int32_t height, float pan,
                                                              CEkString* resourceFolder)
{
    if (path.isEmpty()) {
        m_imagePath = CEkString();
        return CEkString();
    }
    // The path is remembered only after a successful probe, so a failing path is probed and logged
    // on every call, and the stored size always belongs to m_imagePath.
    if (path != m_imagePath) {
        SEkAVFileInfo info;
        if (!EkGetAVFileInfo(path, &info, false, 0, nullptr) ||
            info.mediaType != EkAVFileTypeImage || info.videoStreamInfo.width <= 0 ||
            info.videoStreamInfo.height <= 0) {
            ekCritical("EkGetAVFileInfo failed or the file type is not image!");
            return CEkString();
        }
        m_imagePath = path;
        m_imageWidth = info.videoStreamInfo.width;
        m_imageHeight = info.videoStreamInfo.height;
    }
    const CEkFileInfo file(path);
    if (resourceFolder)
        *resourceFolder = file.path();
    const double iw = m_imageWidth, ih = m_imageHeight;
    // The larger ratio makes the image cover the canvas. A 1920 x 1080 image on a 1080 x 1080
    // canvas gives 0.5625 and 1, so scale 1 and 840 pixels of overflow in width; pan 1 shifts it
    // by -420, and the vertical shift is 0.
    const double scale = std::max(double(width) / iw, double(height) / ih);
    const double transX = (iw * scale - width) * 0.5 * -pan;
    const double transY = (ih * scale - height) * 0.5 * -pan;

    // The writer escapes the file name, whatever characters it holds.
    CEkString text("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    CEkXmlStreamWriter writer(&text);
    writer.writeStartElement("storyboard");
    writer.writeAttribute("sceneWidth", decimal(width));
    writer.writeAttribute("sceneHeight", decimal(height));
    writer.writeStartElement("track");
    // Only the file name goes into the scene; the folder travels separately through
    // `resourceFolder`, so the two must be used together.
    writer.writeAttribute("source", file.fileName());
    writer.writeAttribute("width", decimal(m_imageWidth));
    writer.writeAttribute("height", decimal(m_imageHeight));
    writer.writeAttribute("clipStart", "0");
    writer.writeAttribute("clipDuration", "1000");
    writer.writeAttribute("repeat", "true");
    writer.writeStartElement("effect");
    writer.writeAttribute("name", "transform");
    const std::pair<const char*, double> params[] = {
        {"scaleX", scale}, {"scaleY", scale}, {"transX", transX}, {"transY", transY}};
    for (const auto& [name, value] : params) {
        writer.writeStartElement("param");
        writer.writeAttribute("name", name);
        writer.writeAttribute("value", shortest(value));
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    return text;
}

void CEkGpuPositionerContext::resetState()
{
    for (auto& [slot, entry] : m_slots)
        if (entry.context)
            entry.context->ResetState();
}

void CEkGpuPositionerContext::releaseResources()
{
    for (auto& [slot, entry] : m_slots)
        if (entry.context)
            entry.context->ReleaseResources();
}

void CEkGpuPositionerContext::clearCachedResources()
{
    for (auto& [slot, entry] : m_slots)
        if (entry.context)
            entry.context->ClearCachedResources();
}
