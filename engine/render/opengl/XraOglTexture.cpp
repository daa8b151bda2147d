/*
 * Creates, wraps and deletes GL textures and remembers their sampling parameters. Both
 * constructors first settle target, level count and GL format in describe(); the allocating one
 * then generates a name, binds it and has allocate() choose between immutable storage and
 * glTexImage calls. A nonzero m_name marks a usable texture, and m_ownsName decides whether the
 * destructor deletes it. Allocation and parameter calls act on whatever is bound to m_target, so
 * the texture must be bound first. The cached filters and wraps are touched only under
 * m_samplingMutex.
 */
#include "engine/render/opengl/XraOglTexture.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/api/XraMip.h"
#include "engine/render/opengl/XraOglContext.h"

namespace {

constexpr int32_t kCubeFaceCount = 6;

using TexImage2DMultisample = void(GL_APIENTRYP)(GLenum target, GLsizei samples,
                                                 GLenum internalFormat, GLsizei width,
                                                 GLsizei height, GLboolean fixedLocations);

// One bad side replaces both: 0x64 becomes 1x1, not 1x64.
SXraSize atLeastOnePixel(const SXraSize& size)
{
    return size.width < 1 || size.height < 1 ? SXraSize{1, 1} : size;
}

bool isLuminance(GLenum baseInternalFormat)
{
    return baseInternalFormat == GL_LUMINANCE || baseInternalFormat == GL_LUMINANCE_ALPHA;
}

} // namespace

// Failure at any step leaves m_name at 0, which is what IsValid() tests; nothing is thrown.
CXraOglTexture::CXraOglTexture(CXraOglContext* context, EXraTextureFormat format,
                               const SXraSize& size, int32_t sampleCount, uint32_t usage)
    : CXraTexture(context, format, atLeastOnePixel(size), sampleCount, usage)
{
    if (!describe(sampleCount, usage))
        return;
    context->GetGL().GenTextures(1, &m_name);
    if (!m_name)
        return;
    // Outside the state cache: the unit's binding is not cached.
    context->GetGL().BindTexture(m_target, m_name);
    // Ownership is taken only once storage exists. Otherwise the name is deleted here and zeroed,
    // so the destructor finds nothing to release.
    if (allocate()) {
        m_ownsName = true;
        return;
    }
    context->GetGL().DeleteTextures(1, &m_name);
    m_name = 0;
}

CXraOglTexture::CXraOglTexture(CXraOglContext* context, const SXraNativeTextureDesc& native,
                               EXraTextureFormat format, const SXraSize& size, int32_t sampleCount,
                               uint32_t usage)
    : CXraTexture(context, format, atLeastOnePixel(size), sampleCount, usage)
{
    // No GL call is made for a wrapped texture. describe() runs first because it sets m_target
    // from the usage flags, and a nonzero native target must then override that choice.
    if (!native.handle || !describe(sampleCount, usage))
        return;
    m_name = GLuint(native.handle);
    if (native.target)
        m_target = native.target;
    m_orientation = native.orientation;
}

CXraOglTexture::~CXraOglTexture()
{
    CXraOglContext* context = oglContext();
    if (!context)
        return;
    // Deleting needs the context current, so on a foreign thread the destructor only warns and
    // leaves the GL object and the caches as they are.
    if (!context->IsOwnerThread()) {
        ekWarning("You are trying to release an OpenGL texture in a wrong thread!");
        return;
    }
    context->ForgetIncoherentWrites(this);
    DisposeSyncObject();
    if (m_ownsName)
        context->GetGL().DeleteTextures(1, &m_name);
    // Any texture may have been attached by a clear or a download, and a
    // later texture may get the same name.
    if (m_name)
        context->GetStateCache().ForgetTexture(m_name);
}

// Null once the context is gone. The cast holds because both constructors accept only a
// CXraOglContext.
CXraOglContext* CXraOglTexture::oglContext() const
{
    return static_cast<CXraOglContext*>(GetContext());
}

// Reads the size and format held by the base class and makes the later steps possible: allocation
// depends on m_target, m_levelCount and m_format. The first matching refusal is the one logged.
bool CXraOglTexture::describe(int32_t sampleCount, uint32_t usage)
{
    CXraOglContext* context = oglContext();
    if (sampleCount > 1) {
        const char* refusal =
            !context->HasCapabilityA(2)     ? "Multisampled texture is not supported!"
            : (usage & XraTextureMipmapped) ? "Multisampled Mipmap texture is not supported!"
            : (usage & XraTextureCubeMap)   ? "Multisampled cube map is not supported!"
            : (usage & XraTextureLoadStore) ? "Multisampled texture can't be used with load/store!"
                                            : nullptr;
        if (refusal) {
            ekCritical("%s", refusal);
            return false;
        }
    }
    // Order matters when flags combine: external wins over cube map, and both win over the sample
    // count.
    m_target = (usage & XraTextureExternal)  ? GL_TEXTURE_EXTERNAL_OES
               : (usage & XraTextureCubeMap) ? GL_TEXTURE_CUBE_MAP
               : sampleCount > 1             ? GL_TEXTURE_2D_MULTISAMPLE
                                             : GL_TEXTURE_2D;
    // Without the flag the count stays 1, so a plain cube map gets one level per face.
    if (usage & XraTextureMipmapped)
        m_levelCount = XraMipLevelCount(GetSize().width, GetSize().height);
    m_format = XraOglTextureFormat(GetFormat(), *context);
    return true;
}

bool CXraOglTexture::allocate()
{
    CXraOglContext* context = oglContext();
    const bool loadStore = GetUsage() & XraTextureLoadStore;
    // Load/store access needs immutable storage, so there is no fallback to glTexImage2D when
    // glTexStorage2D is missing.
    if (loadStore && !context->HasCapabilityB(9)) {
        ekCritical("Try to use texture with load/store without glTexStorage2D!");
        return false;
    }
    const bool storageAvailable =
        GetSampleCount() > 1 ? context->HasCapabilityB(10) : context->HasCapabilityB(9);
    // The luminance formats used here are unsized, and glTexStorage2D takes only sized internal
    // formats, so they go through glTexImage2D.
    const bool storage =
        (loadStore || storageAvailable) && !isLuminance(m_format.baseInternalFormat);
    const bool allocated =
        (IsCubeMap() || HasMipmaps()) ? allocateLevels(storage) : allocateSingleLevel(storage);
    if (!allocated)
        return false;
    // Both halves of each test are needed: a real R8 texture also has GL_R8 but must keep its
    // channels unswizzled. With the swizzle, a stored L8 value of 0.5 samples as (0.5, 0.5, 0.5,
    // 1), and LA8 holding (0.5, 0.2) samples as (0.5, 0.5, 0.5, 0.2), as the luminance formats
    // would.
    const bool luminanceAsRed =
        (GetFormat() == XraFormatL8 && m_format.baseInternalFormat == GL_R8) ||
        (GetFormat() == XraFormatLA8 && m_format.baseInternalFormat == GL_RG8);
    if (luminanceAsRed) {
        const SXraOglFunctions& gl = context->GetGL();
        for (const GLenum channel :
             {GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B})
            gl.TexParameteri(m_target, channel, GL_RED);
        gl.TexParameteri(m_target, GL_TEXTURE_SWIZZLE_A,
                         GetFormat() == XraFormatL8 ? GL_ONE : GL_GREEN);
    }
    return true;
}

bool CXraOglTexture::allocateLevels(bool storage)
{
    CXraOglContext* context = oglContext();
    const SXraOglFunctions& gl = context->GetGL();
    const SXraSize size = GetSize();
    // One call allocates every level, and all six faces of a cube map. Failure is final here,
    // unlike in allocateSingleLevel().
    if (storage) {
        const GLenum error = context->CheckedGLCall([&] {
            gl.TexStorage2D(m_target, m_levelCount, m_format.internalFormat, size.width,
                            size.height);
        });
        if (error == GL_NO_ERROR)
            return true;
        ekCritical("glTexStorage2D() failed! errno=0x%x", error);
        return false;
    }
    // While a pixel unpack buffer is bound, GL reads the null data pointer below as offset 0 into
    // that buffer instead of as "no data".
    if (context->HasCapabilityB(7))
        context->GetStateCache().BindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    const int32_t faces = IsCubeMap() ? kCubeFaceCount : 1;
    for (int32_t face = 0; face < faces; ++face) {
        for (int32_t level = 0; level < m_levelCount; ++level) {
            const SXraSize levelSize = XraMipLevelSize(size, level);
            const GLenum error = context->CheckedGLCall([&] {
                gl.TexImage2D(GetImageTarget(uint32_t(face)), level, GLint(m_format.internalFormat),
                              levelSize.width, levelSize.height, 0, m_format.pixelFormat,
                              m_format.pixelType, nullptr);
            });
            // Stops at the first failure; levels already specified go away when the constructor
            // deletes the name.
            if (error != GL_NO_ERROR) {
                ekCritical("glTexImage2D() for level %d failed! errno=0x%x", level, error);
                return false;
            }
        }
    }
    return true;
}

// Tries immutable storage first when `storage` is set, and on an error logs it and falls through
// to the mutable call. Only the last attempt decides the result.
bool CXraOglTexture::allocateSingleLevel(bool storage)
{
    CXraOglContext* context = oglContext();
    const SXraOglFunctions& gl = context->GetGL();
    const SXraSize size = GetSize();
    const GLenum internalFormat = m_format.internalFormat;
    if (GetSampleCount() > 1) {
        if (storage) {
            const GLenum error = context->CheckedGLCall([&] {
                gl.TexStorage2DMultisample(m_target, GetSampleCount(), internalFormat, size.width,
                                           size.height, GL_TRUE);
            });
            if (error == GL_NO_ERROR)
                return true;
            ekCritical("glTexStorage2DMultisample() failed! errno=0x%x", error);
        }
        // The entry point is looked up at run time and may be absent, in which case the texture
        // fails without a further message.
        const auto texImage =
            EkGlEntryAt<TexImage2DMultisample>(context->GetTexImage2DMultisample());
        if (!texImage)
            return false;
        const GLenum error = context->CheckedGLCall([&] {
            texImage(m_target, GetSampleCount(), internalFormat, size.width, size.height, GL_TRUE);
        });
        if (error == GL_NO_ERROR)
            return true;
        ekCritical("glTexImage2DMultisample() failed! errno=0x%x", error);
        return false;
    }
    if (storage) {
        const GLenum error = context->CheckedGLCall(
            [&] { gl.TexStorage2D(m_target, 1, internalFormat, size.width, size.height); });
        if (error == GL_NO_ERROR)
            return true;
        ekCritical("glTexStorage2D() failed! errno=0x%x", error);
    }
    // The format and type must suit the internal format even though no pixels are passed.
    const GLenum error = context->CheckedGLCall([&] {
        gl.TexImage2D(m_target, 0, GLint(internalFormat), size.width, size.height, 0,
                      m_format.pixelFormat, m_format.pixelType, nullptr);
    });
    if (error == GL_NO_ERROR)
        return true;
    ekCritical("glTexImage2D() failed! target=0x%x, intfmt=0x%x, w=%d, h=%d, fmt=0x%x, type=0x%x, "
               "errno=0x%x",
               m_target, internalFormat, size.width, size.height, m_format.pixelFormat,
               m_format.pixelType, error);
    return false;
}

GLenum CXraOglTexture::GetImageTarget(uint32_t face) const
{
    // GL numbers the face targets consecutively, so face 3 gives GL_TEXTURE_CUBE_MAP_NEGATIVE_Y.
    // Other targets ignore `face`.
    return m_target == GL_TEXTURE_CUBE_MAP ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face)
                                           : m_target;
}

// The caller holds m_samplingMutex and passes the field that mirrors `name`; a mismatched pair
// would suppress later calls wrongly.
void CXraOglTexture::setParameter(GLenum name, GLenum value, GLenum& cached)
{
    // 0 leaves the parameter as it is.
    if (value == 0 || cached == value)
        return;
    oglContext()->GetGL().TexParameteri(m_target, name, GLint(value));
    cached = value;
}

GLenum CXraOglTexture::GetMinFilter()
{
    std::lock_guard<std::mutex> lock(m_samplingMutex);
    return m_minFilter;
}

void CXraOglTexture::SetFilters(GLenum minFilter, GLenum magFilter)
{
    // The zeros leave both wrap modes untouched.
    SetSamplingParameters(minFilter, magFilter, 0, 0);
}

void CXraOglTexture::SetSamplingParameters(GLenum minFilter, GLenum magFilter, GLenum wrapS,
                                           GLenum wrapT)
{
    // One lock spans all four updates, so two contexts sharing the texture cannot interleave a GL
    // call with the other's record of it.
    std::lock_guard<std::mutex> lock(m_samplingMutex);
    setParameter(GL_TEXTURE_MIN_FILTER, minFilter, m_minFilter);
    setParameter(GL_TEXTURE_MAG_FILTER, magFilter, m_magFilter);
    setParameter(GL_TEXTURE_WRAP_S, wrapS, m_wrapS);
    setParameter(GL_TEXTURE_WRAP_T, wrapT, m_wrapT);
}

void CXraOglTexture::ForgetSamplingParameters()
{
    std::lock_guard<std::mutex> lock(m_samplingMutex);
    // No value that reaches GL is 0, so the next nonzero setting differs from the cache and is
    // issued again.
    m_minFilter = m_magFilter = m_wrapS = m_wrapT = 0;
}
