#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/effects/framework/EkBaseVideoEffect.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkVideoEffect.h"

// The factories every built-in effect's row points at, so that each effect
// library writes its rows as
//   {"fast blur", EkCreateBuiltinVideoEffectDescriptor<CEkFastBlurDesc>,
//    EkCreateBuiltinVideoEffect<CEkFastBlur, CEkFastBlurDesc>}.

// A new descriptor of the class, named and finished, with one reference.
template <typename Descriptor>
EkResult EkCreateBuiltinEffectDescriptor(const char* name, bool video,
                                         IEkEffectDescriptor** descriptor)
{
    if (!descriptor)
        return EkErrNullPointer;
    auto* made = new Descriptor(name);
    EkInitEffectDescriptor(made, video);
    *descriptor = made;
    return EkOk;
}

template <typename Descriptor>
EkResult EkCreateBuiltinVideoEffectDescriptor(const char* name, IEkEffectDescriptor** descriptor)
{
    return EkCreateBuiltinEffectDescriptor<Descriptor>(name, true, descriptor);
}

template <typename Descriptor>
EkResult EkCreateBuiltinAudioEffectDescriptor(const char* name, IEkEffectDescriptor** descriptor)
{
    return EkCreateBuiltinEffectDescriptor<Descriptor>(name, false, descriptor);
}

// A new effect bound to a new descriptor, the manager and the flag. Without
// a manager only effects with the flag 0x10 are made.
template <typename Effect, typename Descriptor>
EkResult EkCreateBuiltinVideoEffect(const char* name, IEkVideoEffectResourceManager* manager,
                                    bool threadCheck, IEkVideoEffect** effect)
{
    if (!effect)
        return EkErrNullPointer;
    IEkEffectDescriptor* descriptor = nullptr;
    EkCreateBuiltinVideoEffectDescriptor<Descriptor>(name, &descriptor);
    if (!manager) {
        SEkEffectInfo info;
        descriptor->GetInfo(&info);
        if (!(info.flags & EkVideoEffectNoResourceManager)) {
            descriptor->Release();
            return EkErrNullPointer;
        }
    }
    auto* made = new Effect();
    made->bindDescriptor(descriptor, manager, threadCheck);
    descriptor->Release();
    *effect = made;
    return EkOk;
}

// One row of a video effect library's table.
template <typename Effect, typename Descriptor>
constexpr SEkBuiltinVideoEffectEntry EkBuiltinVideoEffectRow(const char* name)
{
    return {name, EkCreateBuiltinVideoEffectDescriptor<Descriptor>,
            EkCreateBuiltinVideoEffect<Effect, Descriptor>};
}

// The effect of a row whose descriptor is complete but whose renderer has
// not landed: the catalogue and the dependents of other effects can already
// read its parameters, while making the effect answers EkErrNotImplemented.
inline EkResult EkCreateNotImplementedVideoEffect(const char*, IEkVideoEffectResourceManager*, bool,
                                                  IEkVideoEffect** effect)
{
    return effect ? EkErrNotImplemented : EkErrNullPointer;
}

template <typename Descriptor>
constexpr SEkBuiltinVideoEffectEntry EkBuiltinVideoDescriptorRow(const char* name)
{
    return {name, EkCreateBuiltinVideoEffectDescriptor<Descriptor>,
            EkCreateNotImplementedVideoEffect};
}
