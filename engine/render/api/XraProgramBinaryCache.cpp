/*
 * Stores linked GL programs as driver binaries on disk, one file per key. Save fetches the binary
 * from the driver and writes it behind a header that describes the current context; Load compares
 * that header with the context it is given before the driver gets the binary. When Load returns
 * false the program is not usable from the cache and must be built another way. Both need the GL
 * context to be current.
 */
#include "engine/render/api/XraProgramBinaryCache.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/files/EkDir.h"
#include "engine/io/files/EkFile.h"
#include "engine/io/files/EkFileInfo.h"
#include "engine/io/devices/EkSaveFile.h"
#include "engine/io/files/EkStandardLocations.h"
#include "engine/render/api/EkSha1Hash.h"
#include "engine/render/api/XraProgramBinaryFile.h"
#include "engine/render/opengl/EkOpenGLContext.h"
#include "engine/render/opengl/XraOglContext.h"

#include <GLES3/gl31.h>

namespace {

const char kFolderName[] = "/xraaoglprogramcache/";

} // namespace

CEkByteArray CXraProgramBinaryCache::glString(CXraOglContext& context, uint32_t name)
{
    const auto getString = context.gl<const GLubyte* (*)(GLenum)>("glGetString");
    const auto* text = getString ? reinterpret_cast<const char*>(getString(name)) : nullptr;
    return CEkByteArray(text ? text : "");
}

SXraProgramBinaryOrigin CXraProgramBinaryCache::currentOrigin(CXraOglContext& context)
{
    // The profile flags and the three driver strings together identify who made a binary. A driver
    // update that changes the version string thus makes older files a mismatch.
    SXraProgramBinaryOrigin origin;
    const CEkOpenGLContext* glContext = context.GetGLContext();
    if (glContext->isCoreProfile())
        origin.profileFlags |= XraProgramBinaryCoreProfile;
    if (glContext->isOpenGLES())
        origin.profileFlags |= XraProgramBinaryOpenGLES;
    origin.vendor = glString(context, GL_VENDOR);
    origin.renderer = glString(context, GL_RENDERER);
    origin.version = glString(context, GL_VERSION);
    return origin;
}

int32_t CXraProgramBinaryCache::programValue(CXraOglContext& context, uint32_t program,
                                             uint32_t name)
{
    // Stays 0 when the function is missing or GL rejects the query. Load then sees a program that
    // is not linked, and Save sees nothing to store.
    GLint value = 0;
    if (const auto getProgramiv = context.gl<void (*)(GLuint, GLenum, GLint*)>("glGetProgramiv"))
        getProgramiv(program, name, &value);
    return value;
}

CEkByteArray XraComputeProgramKey(const std::vector<CEkByteArray>& stageTexts)
{
    CEkSha1Hash hash;
    // The texts enter one running hash, so their order is part of the key: the same stages in
    // another order give another file.
    for (const CEkByteArray& text : stageTexts)
        hash.AddData(text);
    return hash.Result().toHex();
}

CXraProgramBinaryCache& CXraProgramBinaryCache::Instance()
{
    static CXraProgramBinaryCache instance;
    return instance;
}

CXraProgramBinaryCache::CXraProgramBinaryCache()
{
    // The generic cache folder is tried first. If there is none or it cannot be written, the
    // second location is used, and its result stays in m_usable.
    const CEkString generic = EkWritableLocation(EkGenericCacheLocation);
    if (!generic.isEmpty() && useFolder(generic + kFolderName))
        return;
    useFolder(EkWritableLocation(EkCacheLocation) + kFolderName);
}

CXraProgramBinaryCache::CXraProgramBinaryCache(const CEkString& folderPath)
{
    useFolder(folderPath);
}

bool CXraProgramBinaryCache::useFolder(const CEkString& folderPath)
{
    m_folderPath = folderPath;
    CEkDir::mkpath(folderPath);
    // Writability decides, not the result of mkpath, so a folder that already exists but is
    // read-only counts as unusable.
    m_usable = CEkFileInfo(folderPath).isWritable();
    return m_usable;
}

bool CXraProgramBinaryCache::Load(CXraOglContext& context, const CEkByteArray& key,
                                  uint32_t program)
{
    CEkFile file(m_folderPath + CEkString::fromLatin1(key));
    // No file is the ordinary case for a program not seen before, so nothing is logged.
    if (!file.open(CEkIODevice::ReadOnly))
        return false;
    const CEkByteArray bytes = file.readAll();
    const SXraProgramBinaryOrigin origin = currentOrigin(context);
    uint32_t format = 0;
    const char* binary = nullptr;
    int binarySize = 0;
    switch (CXraProgramBinaryFile::Parse(bytes, origin, &format, &binary, &binarySize)) {
    case CXraProgramBinaryFile::Accepted:
        break;
    case CXraProgramBinaryFile::TooSmall:
        ekWarning("Shader program cache size too small!");
        file.remove();
        return false;
    case CXraProgramBinaryFile::WrongMagic:
        ekWarning("Wrong magic number in shader program cache!");
        file.remove();
        return false;
    // Removed without a warning, since a changed driver or profile is no damage to the file. The
    // caller can then save a fresh binary under the same key.
    case CXraProgramBinaryFile::Mismatch:
        file.remove();
        return false;
    }
    file.close();

    const auto programBinary =
        context.gl<void (*)(GLuint, GLenum, const void*, GLsizei)>("glProgramBinary");
    const auto getError = context.gl<GLenum (*)()>("glGetError");
    if (!programBinary || !getError)
        return false;
    // glGetError returns errors recorded earlier, so a leftover one would be blamed on
    // glProgramBinary.
    context.FlushGLErrors();
    programBinary(program, format, binary, binarySize);
    if (const GLenum error = getError()) {
        ekCritical("glProgramBinary() failed for program %u, size %d, format 0x%x, err = 0x%x",
                   program, binarySize, format, error);
        return false;
    }
    // The driver may refuse a binary without raising a GL error and show it only in the link
    // status, so both are checked.
    const GLint linkStatus = programValue(context, program, GL_LINK_STATUS);
    if (linkStatus != 1) {
        ekCritical("Failed to load program binary %u, size %d, format 0x%x, linkStatus = 0x%x, "
                   "err = 0x%x",
                   program, binarySize, format, linkStatus, 0);
        return false;
    }
    return true;
}

void CXraProgramBinaryCache::Save(CXraOglContext& context, const CEkByteArray& key,
                                  uint32_t program)
{
    if (!m_usable)
        return;
    const SXraProgramBinaryOrigin origin = currentOrigin(context);
    context.FlushGLErrors();
    const GLint length = programValue(context, program, GL_PROGRAM_BINARY_LENGTH);
    const auto getProgramBinary =
        context.gl<void (*)(GLuint, GLsizei, GLsizei*, GLenum*, void*)>("glGetProgramBinary");
    // The length is 0 for a program that is not linked.
    if (length <= 0 || !getProgramBinary)
        return;

    // The image has room for header and binary together, so the driver writes straight into its
    // place. The binary format is known only after that call and is filled in afterwards.
    CEkByteArray image = CXraProgramBinaryFile::MakeImage(origin, uint32_t(length));
    GLsizei returned = 0;
    GLenum format = 0;
    getProgramBinary(program, length, &returned, &format,
                     image.data() + CXraProgramBinaryFile::BinaryOffset(origin));
    // If the call fails, returned keeps its 0 and is caught here too; nothing has been written to
    // disk by then.
    if (returned != length) {
        ekCritical("glGetProgramBinary() returned size %d instead of %d", returned, length);
        return;
    }
    CXraProgramBinaryFile::SetBinaryFormat(image, origin, format);

    CEkSaveFile file(m_folderPath + CEkString::fromLatin1(key));
    if (!file.open(CEkIODevice::WriteOnly | CEkIODevice::Truncate)) {
        ekCritical("Failed to create binary program cache file: %s",
                   file.errorString().toUtf8().constData());
        return;
    }
    file.write(image.constData(), image.size());
    // Save returns nothing, so a failed write is only logged; the program itself remains usable.
    if (!file.commit())
        ekCritical("Failed to write data to binary program cache file: %s",
                   file.errorString().toUtf8().constData());
}
