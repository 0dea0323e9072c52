// VideoEncoder over libavformat (MP4), libavcodec (libx264, aac) and
// libswscale (RGBA to the encoder's YUV 4:2:0).
#include "backend/desktop/video_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cstdio>
#include <vector>

namespace desktop {
namespace {

// Writes an MP4 under a partial name and gives it the final name only when complete. open() sets
// up both encoders and the header, addFrame() and addSound() may then come in any mixture, and
// finish() flushes the encoders, writes the trailer and renames. Pictures and sound each count
// their own timestamps, and both go through encode(), which hands packets to the muxer for
// interleaving. Failures come back as false with one line in error; an unfinished file is removed
// when the encoder is destroyed.
std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// One line for a failed library call.
bool fail(std::string& error, const std::string& what, int code = 0) {
    error = code ? what + ": " + avError(code) : what;
    return false;
}

}  // namespace

struct VideoEncoder::Impl {
    Settings settings;
    // `partial` stays empty until the output file has been opened, so an earlier failure leaves
    // the destructor no file to remove.
    std::string path, partial;
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* sound = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* soundStream = nullptr;
    AVFrame* picture = nullptr;
    AVFrame* samples = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    int scalerWidth = 0, scalerHeight = 0;
    // The next timestamps, in each encoder's time base: pictures count frames, sound counts sample
    // pairs.
    int64_t nextPicture = 0, nextSample = 0;
    std::vector<float> pending;  // interleaved stereo, less than one encoder frame
    bool headerWritten = false, finished = false;

    // The file is closed before it is removed. Once `finished` is set, finish() has dealt with the
    // file itself, and a pb it closed is null, which avio_closep accepts.
    ~Impl() {
        if (format && !(format->oformat->flags & AVFMT_NOFILE)) avio_closep(&format->pb);
        if (!finished && !partial.empty()) std::remove(partial.c_str());
        sws_freeContext(scaler);
        av_frame_free(&picture);
        av_frame_free(&samples);
        av_packet_free(&packet);
        avcodec_free_context(&video);
        avcodec_free_context(&sound);
        avformat_free_context(format);
    }

    bool openVideo(std::string& error);
    bool openSound(std::string& error);
    // Sends one frame (null: flush) and writes every packet that comes out.
    bool encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame, std::string& error);
    bool encodeSoundFrame(int count, std::string& error);
};

// Needs the settings and the format context in place, since the container's flags decide how the
// encoder is opened.
bool VideoEncoder::Impl::openVideo(std::string& error) {
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) return fail(error, "this FFmpeg has no H.264 encoder (libx264)");
    video = avcodec_alloc_context3(codec);
    if (!video) return fail(error, "out of memory");
    video->width = settings.width;
    video->height = settings.height;
    // One tick is one picture: at 30 frames per second, picture 60 is shown at 2 seconds.
    video->time_base = AVRational{1, settings.framesPerSecond};
    video->framerate = AVRational{settings.framesPerSecond, 1};
    video->pix_fmt = AV_PIX_FMT_YUV420P;
    // A key frame at least every two seconds, so a player can seek without decoding far back.
    video->gop_size = settings.framesPerSecond * 2;
    // MP4 keeps the codec's headers in the file's own header, not in the packets. The flag has to
    // be set before the encoder is opened.
    if (format->oformat->flags & AVFMT_GLOBALHEADER) video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(video->priv_data, "preset", "veryfast", 0);
    av_opt_set(video->priv_data, "crf", "23", 0);
    if (int code = avcodec_open2(video, codec, nullptr); code < 0) return fail(error, "cannot open the H.264 encoder", code);
    videoStream = avformat_new_stream(format, nullptr);
    if (!videoStream) return fail(error, "out of memory");
    videoStream->time_base = video->time_base;
    videoStream->avg_frame_rate = video->framerate;
    // Copied after the opening, because that is when the encoder fills in its headers.
    if (int code = avcodec_parameters_from_context(videoStream->codecpar, video); code < 0)
        return fail(error, "cannot set up the video stream", code);
    picture = av_frame_alloc();
    if (!picture) return fail(error, "out of memory");
    picture->format = video->pix_fmt;
    picture->width = video->width;
    picture->height = video->height;
    if (int code = av_frame_get_buffer(picture, 0); code < 0) return fail(error, "cannot make a picture", code);
    return true;
}

bool VideoEncoder::Impl::openSound(std::string& error) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec) return fail(error, "this FFmpeg has no AAC encoder");
    sound = avcodec_alloc_context3(codec);
    if (!sound) return fail(error, "out of memory");
    // Planar floats: left and right lie in separate buffers, so encodeSoundFrame() has to split
    // the interleaved input.
    sound->sample_fmt = AV_SAMPLE_FMT_FLTP;
    sound->sample_rate = settings.sampleRate;
    sound->bit_rate = 128000;
    av_channel_layout_default(&sound->ch_layout, 2);
    sound->time_base = AVRational{1, settings.sampleRate};
    if (format->oformat->flags & AVFMT_GLOBALHEADER) sound->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (int code = avcodec_open2(sound, codec, nullptr); code < 0) return fail(error, "cannot open the AAC encoder", code);
    soundStream = avformat_new_stream(format, nullptr);
    if (!soundStream) return fail(error, "out of memory");
    soundStream->time_base = sound->time_base;
    if (int code = avcodec_parameters_from_context(soundStream->codecpar, sound); code < 0)
        return fail(error, "cannot set up the sound stream", code);
    samples = av_frame_alloc();
    if (!samples) return fail(error, "out of memory");
    samples->format = sound->sample_fmt;
    samples->sample_rate = sound->sample_rate;
    // The encoder sets its frame size when it is opened, so this buffer cannot be made earlier.
    samples->nb_samples = sound->frame_size;
    if (int code = av_channel_layout_copy(&samples->ch_layout, &sound->ch_layout); code < 0)
        return fail(error, "cannot set up the sound", code);
    if (int code = av_frame_get_buffer(samples, 0); code < 0) return fail(error, "cannot make a sound frame", code);
    pending.reserve(size_t(sound->frame_size) * 2);
    return true;
}

bool VideoEncoder::Impl::encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame, std::string& error) {
    if (int code = avcodec_send_frame(codec, frame); code < 0) return fail(error, "cannot encode", code);
    for (;;) {
        int code = avcodec_receive_packet(codec, packet);
        // EAGAIN means the encoder wants more input, EOF that a flush is complete; both are normal
        // ends.
        if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return true;
        if (code < 0) return fail(error, "cannot encode", code);
        // The muxer may choose another time base when the header is written. If 1/30 became
        // 1/15360, timestamp 1 would become 512.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        code = av_interleaved_write_frame(format, packet);  // takes the packet's data
        if (code < 0) return fail(error, "cannot write " + path, code);
    }
}

// The first `count` samples of `pending` as one encoder frame.
bool VideoEncoder::Impl::encodeSoundFrame(int count, std::string& error) {
    // The encoder may still hold the last frame's buffer; this gives the frame one of its own
    // before it is overwritten.
    if (int code = av_frame_make_writable(samples); code < 0) return fail(error, "cannot encode the sound", code);
    auto* left = reinterpret_cast<float*>(samples->data[0]);
    auto* right = reinterpret_cast<float*>(samples->data[1]);
    for (int i = 0; i < count; ++i) {
        left[i] = pending[size_t(i) * 2];
        right[i] = pending[size_t(i) * 2 + 1];
    }
    // Smaller than the encoder's frame size only for the last frame, sent by finish(); the AAC
    // encoder takes a short frame only at the end.
    samples->nb_samples = count;
    samples->pts = nextSample;
    nextSample += count;
    pending.erase(pending.begin(), pending.begin() + ptrdiff_t(count) * 2);
    return encode(sound, soundStream, samples, error);
}

VideoEncoder::VideoEncoder() : impl_(std::make_unique<Impl>()) {}
VideoEncoder::~VideoEncoder() = default;

bool VideoEncoder::open(const std::string& path, const Settings& settings, std::string& error) {
    Impl& s = *impl_;
    av_log_set_level(AV_LOG_ERROR);  // the encoders' statistics are not for the player
    // YUV 4:2:0 stores colour at half the width and height, so both must divide by two.
    if (settings.width < 2 || settings.height < 2 || settings.width % 2 || settings.height % 2)
        return fail(error, "the video size must be even numbers");
    s.settings = settings;
    s.path = path;
    const std::string partial = partialName(path);
    if (int code = avformat_alloc_output_context2(&s.format, nullptr, "mp4", partial.c_str()); code < 0)
        return fail(error, "cannot make an MP4 file", code);
    s.packet = av_packet_alloc();
    if (!s.packet) return fail(error, "out of memory");
    // Both streams must exist before the header is written, because it describes them.
    if (!s.openVideo(error) || !s.openSound(error)) return false;
    if (int code = avio_open(&s.format->pb, partial.c_str(), AVIO_FLAG_WRITE); code < 0)
        return fail(error, "cannot write " + path, code);
    s.partial = partial;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "+faststart", 0);  // the index first: it plays while it downloads
    int code = avformat_write_header(s.format, &options);
    // Freed before the result is checked, so a failure does not leak the entries the muxer left
    // unused.
    av_dict_free(&options);
    if (code < 0) return fail(error, "cannot write " + path, code);
    s.headerWritten = true;
    return true;
}

bool VideoEncoder::addFrame(const uint8_t* rgba, int width, int height, std::string& error) {
    Impl& s = *impl_;
    if (!s.headerWritten) return fail(error, "the video is not open");
    // The scaler is tied to one input size and is made again when that changes; the output keeps
    // the size given to open().
    if (!s.scaler || width != s.scalerWidth || height != s.scalerHeight) {
        sws_freeContext(s.scaler);
        s.scaler = sws_getContext(width, height, AV_PIX_FMT_RGBA, s.settings.width, s.settings.height,
                                  AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!s.scaler) return fail(error, "cannot scale the pictures");
        s.scalerWidth = width, s.scalerHeight = height;
    }
    // The encoder may keep earlier pictures for reference, so their pixels must not be
    // overwritten.
    if (int code = av_frame_make_writable(s.picture); code < 0) return fail(error, "cannot encode the picture", code);
    const uint8_t* rows[1] = {rgba};
    // Rows are expected tightly packed, four bytes a pixel: 640 pixels make 2560 bytes. The first
    // row in memory becomes the top of the picture.
    const int strides[1] = {width * 4};
    sws_scale(s.scaler, rows, strides, 0, height, s.picture->data, s.picture->linesize);
    s.picture->pts = s.nextPicture++;
    return s.encode(s.video, s.videoStream, s.picture, error);
}

bool VideoEncoder::addSound(const float* interleaved, int frames, std::string& error) {
    Impl& s = *impl_;
    if (!s.headerWritten) return fail(error, "the video is not open");
    const int frameSize = s.sound->frame_size;
    for (int done = 0; done < frames;) {
        // Takes no more than fills the encoder's frame. With a frame of 1024, 1000 pairs pending
        // and 800 coming, 24 complete a frame, which is encoded and emptied, and the other 776
        // wait in `pending`.
        const int take = std::min(frames - done, frameSize - int(s.pending.size() / 2));
        s.pending.insert(s.pending.end(), interleaved + size_t(done) * 2, interleaved + size_t(done + take) * 2);
        done += take;
        if (int(s.pending.size() / 2) == frameSize && !s.encodeSoundFrame(frameSize, error)) return false;
    }
    return true;
}

bool VideoEncoder::finish(std::string& error) {
    Impl& s = *impl_;
    if (!s.headerWritten) return fail(error, "the video is not open");
    // The leftover sound goes out as a short frame before the flush, since an encoder accepts no
    // more frames after it.
    if (!s.pending.empty() && !s.encodeSoundFrame(int(s.pending.size() / 2), error)) return false;
    if (!s.encode(s.video, s.videoStream, nullptr, error) || !s.encode(s.sound, s.soundStream, nullptr, error))
        return false;
    if (int code = av_write_trailer(s.format); code < 0) return fail(error, "cannot write " + s.path, code);
    s.finished = true;  // the trailer is written either way from here
    // Closing writes out what is still buffered, so a full disk may show only here; hence the
    // check before the rename.
    if (int code = avio_closep(&s.format->pb); code < 0) {
        std::remove(s.partial.c_str());
        return fail(error, "cannot write " + s.path, code);
    }
    if (std::rename(s.partial.c_str(), s.path.c_str()) != 0) {
        std::remove(s.partial.c_str());
        return fail(error, "cannot name the video " + s.path);
    }
    return true;
}

}  // namespace desktop
