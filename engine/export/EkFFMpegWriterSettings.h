#pragma once

#include "engine/core/kernel/EkVariantMap.h"

extern "C" {
#include <libavcodec/codec.h>
#include <libavcodec/codec_id.h>
}

#include <cstdint>

struct AVCodecContext;

// Configuration keys the FFmpeg file writer reads, beside the bit-rate rule's
// (EkVideoBitrate.h).
constexpr char EkWriterOptionVideoEncoderName[] = "video-encoder-name";
constexpr char EkWriterOptionAudioEncoderName[] = "audio-encoder-name";
constexpr char EkWriterOptionAudioBitrate[] = "audio-bitrate";
constexpr char EkWriterOptionEncoderMode[] = "software-encoder-mode";
constexpr char EkWriterOptionCrf[] = "software-encoder-crf";
constexpr char EkWriterOptionCrfBitrateMax[] = "software-encoder-crf-bitrate-max";
constexpr char EkWriterOptionPreset[] = "software-encoder-preset";
constexpr char EkWriterOptionIntraOnly[] = "video-intra-frame-only";
constexpr char EkWriterOptionIntraOnlyNoFlush[] = "video-intra-frame-only-no-flush";
constexpr char EkWriterOptionGopSize[] = "video-gop-size";
constexpr char EkWriterOptionColorTransfer[] = "video-color-transfer";
// "bt709": the caller writes BT.709 studio-range YUV, and the stream says
// so; without it a standard-range stream declares no colour.
constexpr char EkWriterOptionColorSpace[] = "video-color-space";
constexpr char EkWriterOptionFastStart[] = "optimize-for-network-use";
constexpr char EkWriterOptionCreationTime[] = "creation-time";

// "gif" and "hevc" in any case; anything else H.264.
AVCodecID EkVideoCodecIdForName(const EkVariantMap& configuration);
// "amr-wb" and "mp3" exactly; anything else AAC.
AVCodecID EkAudioCodecIdForName(const EkVariantMap& configuration);

// FFmpeg's encoder lookup, replaceable where a test needs an FFmpeg that
// lacks an encoder.
using EkEncoderLookup = const AVCodec* (*)(AVCodecID);

// The encoder for `wanted`, else H.264's, else MPEG-4's (each miss logged);
// null when none exists.
const AVCodec* EkFindVideoEncoder(AVCodecID wanted, EkEncoderLookup lookup = &avcodec_find_encoder);
// The encoder for `wanted`, else AAC's; null (logged) when neither exists.
const AVCodec* EkFindAudioEncoder(AVCodecID wanted, EkEncoderLookup lookup = &avcodec_find_encoder);

// The constant rate factor: "software-encoder-crf" when above 0, else 27, 25
// or 23 by "video-bitrate-grade".
int EkWriterRateFactor(const EkVariantMap& configuration);
// "video-gop-size", 30 when absent or below 1; 1 for intra-only output.
int EkWriterGopSize(const EkVariantMap& configuration);
// Two B-frames, none live, for MPEG-4, or from 3840 x 2160 pixels up.
int EkWriterBFrames(AVCodecID codec, int width, int height, bool live);
// "audio-bitrate", 128000 when absent or not above 0.
int64_t EkWriterAudioBitrate(const EkVariantMap& configuration);
// "creation-time" when present and not empty, else the local time as
// "%Y-%m-%dT%H:%M:%S%z".
CEkString EkWriterCreationTime(const EkVariantMap& configuration);

// Thread count and type for an encoder: automatic threading where the
// encoder does its own, else the engine's encoder-thread setting or the
// processor count. `kind` names the stream in the debug line.
void EkApplyEncoderThreads(const AVCodec* codec, AVCodecContext* context, const char* kind);
