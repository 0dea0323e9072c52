// Soundtrack: decoded clips, voices that follow the recorded events, a mix.
#include "backend/video/soundtrack.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>

#include "backend/common/start_fade.h"
#include "engine/base/log.h"
#include "engine/files/file_utils.h"

namespace desktop {

struct Soundtrack::Clip {
    std::vector<float> samples;  // interleaved stereo at the mix's rate
    size_t frames() const { return samples.size() / 2; }
};

namespace {

using Event = backend::RecordingAudioDevice::Event;

// The video's AAC codec lifts the limited peaks by up to about 1.5 dB
// (measured on a ride's soundtrack at 128 kb/s), so the video's mix is held
// lower than the game's own to keep under -1 dB true peak once encoded.
constexpr float kVideoCeilingDb = -3.0f;

// The whole file as interleaved stereo floats at `rate`; false when it cannot be read.
bool decodeFile(const std::string& path, int rate, std::vector<float>& out) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return false;
    AVCodecContext* codec = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    bool ok = false;
    const AVCodec* decoder = nullptr;
    int stream = -1;
    AVChannelLayout stereo;
    av_channel_layout_default(&stereo, 2);
    if (packet && frame && avformat_find_stream_info(format, nullptr) >= 0 &&
        (stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0)) >= 0 &&
        (codec = avcodec_alloc_context3(decoder)) &&
        avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) >= 0 &&
        avcodec_open2(codec, decoder, nullptr) >= 0 &&
        swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_FLT, rate, &codec->ch_layout, codec->sample_fmt,
                            codec->sample_rate, 0, nullptr) >= 0 &&
        swr_init(resampler) >= 0) {
        ok = true;
        auto drain = [&](const AVFrame* in) {
            const int room = swr_get_out_samples(resampler, in ? in->nb_samples : 0);
            if (room <= 0) return;
            const size_t at = out.size();
            out.resize(at + size_t(room) * 2);
            uint8_t* target[1] = {reinterpret_cast<uint8_t*>(out.data() + at)};
            int made = swr_convert(resampler, target, room, in ? const_cast<const uint8_t**>(in->extended_data) : nullptr,
                                   in ? in->nb_samples : 0);
            out.resize(at + size_t(std::max(made, 0)) * 2);
        };
        auto receive = [&] {
            while (avcodec_receive_frame(codec, frame) >= 0) {
                drain(frame);
                av_frame_unref(frame);
            }
        };
        while (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == stream && avcodec_send_packet(codec, packet) >= 0) receive();
            av_packet_unref(packet);
        }
        avcodec_send_packet(codec, nullptr);
        receive();
        drain(nullptr);
    }
    av_channel_layout_uninit(&stereo);
    swr_free(&resampler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return ok;
}

}  // namespace

Soundtrack::Soundtrack(int sampleRate, double start) : sampleRate_(sampleRate), start_(start), smoother_(sampleRate), limiter_(sampleRate, kVideoCeilingDb) {}
Soundtrack::~Soundtrack() = default;

const Soundtrack::Clip* Soundtrack::clip(const std::string& file) {
    auto found = clips_.find(file);
    if (found != clips_.end()) return found->second.get();
    auto made = std::make_unique<Clip>();
    const std::string path = engine::FileUtils::get().fullPathForFilename(file);
    if (!decodeFile(path, sampleRate_, made->samples)) {
        engine::logError("video", "cannot decode the sound \"%s\": it stays silent in the video", path.c_str());
        made->samples.clear();
    }
    return clips_.emplace(file, std::move(made)).first->second.get();
}

void Soundtrack::apply(const Event& event) {
    auto voice = voices_.find(event.id);
    cut_ = cut_ || event.kind != Event::Play;  // a new voice fades in by itself
    switch (event.kind) {
    case Event::Play: voices_[event.id] = Voice{clip(event.file), 0, 0, event.loop, event.volume, false}; break;
    case Event::SetVolume:
        if (voice != voices_.end()) voice->second.volume = event.volume;
        break;
    case Event::Stop:
        if (voice != voices_.end()) voices_.erase(voice);
        break;
    case Event::Pause:
    case Event::Resume:
        if (voice != voices_.end()) voice->second.paused = event.kind == Event::Pause;
        break;
    case Event::StopAll: voices_.clear(); break;
    case Event::PauseAll:
    case Event::ResumeAll:
        for (auto& entry : voices_) entry.second.paused = event.kind == Event::PauseAll;
        break;
    }
}

void Soundtrack::render(int64_t frames, std::vector<float>& out) {
    if (frames <= 0) return;
    const size_t at = out.size();
    out.resize(at + size_t(frames) * 2, 0.0f);
    float* mix = out.data() + at;
    const size_t fadeFrames = size_t(std::ceil(backend::kStartFadeSeconds * sampleRate_));
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        const size_t length = v.clip->frames();
        bool over = length == 0;
        for (int64_t i = 0; !over && !v.paused && i < frames; ++i) {
            if (v.position >= length) {
                if (!v.loop) {
                    over = true;
                    break;
                }
                v.position = 0;
            }
            const float gain = v.played < fadeFrames ? v.volume * backend::startFadeGain(v.played, sampleRate_) : v.volume;
            mix[i * 2] += v.clip->samples[v.position * 2] * gain;
            mix[i * 2 + 1] += v.clip->samples[v.position * 2 + 1] * gain;
            ++v.position;
            ++v.played;
        }
        if (!v.loop && v.position >= length) over = true;
        it = over ? voices_.erase(it) : std::next(it);
    }
    smoother_.process(mix, size_t(frames), cut_);
    cut_ = false;
    limiter_.process(mix, size_t(frames));
    for (int64_t i = 0; i < frames * 2; ++i) peak_ = std::max(peak_, std::fabs(mix[i]));
    mixed_ += frames;
}

void Soundtrack::mixUntil(const backend::RecordingAudioDevice& device, double until, std::vector<float>& out) {
    auto sampleAt = [this](double time) { return int64_t(std::llround((time - start_) * sampleRate_)); };
    const int64_t end = sampleAt(until);
    const std::deque<Event>& events = device.events();
    const uint64_t first = device.firstKeptEvent();
    nextEvent_ = std::max(nextEvent_, first);
    for (; nextEvent_ < first + events.size() && events[nextEvent_ - first].time < until; ++nextEvent_) {
        const Event& event = events[nextEvent_ - first];
        if (event.time < start_) continue;  // before the run: not its sound
        render(std::min(sampleAt(event.time), end) - mixed_, out);
        apply(event);
    }
    render(end - mixed_, out);
}

}  // namespace desktop
