// VideoEncoder over libavformat (MP4), libavcodec (libx264, aac) and
// libswscale (RGBA to the encoder's YUV 4:2:0).
//
// Three threads: the caller's hands pictures to the converter and fills
// the sound's frames; the converter turns each picture into one of a few
// YUV frames; the encoder's thread sends pictures and sound to their
// encoders and writes what comes out (it alone touches the encoders and
// the file until finish(), which flushes them once both threads are done).
// The frames go round: from a free list, through the queues, back to it.
#include "backend/video/video_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "backend/video/handoff_queue.h"

#include "engine/files/atomic_file.h"

namespace desktop {
namespace {

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// The partial file's bytes go straight to our own descriptor, so the file
// is one we made (see openPartial) and is flushed to the disk before it
// takes its name.
#if LIBAVFORMAT_VERSION_MAJOR >= 61
int writeToFile(void* opaque, const uint8_t* data, int size) {
#else
int writeToFile(void* opaque, uint8_t* data, int size) {
#endif
    const int fd = *static_cast<int*>(opaque);
    if (!engine::writeAll(fd, reinterpret_cast<const char*>(data), size_t(size))) return AVERROR(errno);
    return size;
}

int64_t seekInFile(void* opaque, int64_t offset, int whence) {
    const int fd = *static_cast<int*>(opaque);
    if (whence == AVSEEK_SIZE) {
        struct stat info;
        return ::fstat(fd, &info) == 0 ? int64_t(info.st_size) : AVERROR(errno);
    }
    const off_t at = ::lseek(fd, off_t(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : int64_t(at);
}

// One line for a failed library call.
bool fail(std::string& error, const std::string& what, int code = 0) {
    error = code ? what + ": " + avError(code) : what;
    return false;
}

// How many YUV pictures and sound frames go round: enough for the converter
// to work a picture ahead of the encoder's thread.
constexpr size_t kPictureFrames = 3;
constexpr size_t kSoundFrames = 8;

// A picture waiting for the converter.
struct PictureJob {
    VideoEncoder::Picture picture;
    int64_t number = 0;
};

// A frame for the encoder's thread.
struct EncodeJob {
    AVFrame* frame = nullptr;
    bool sound = false;
};

}  // namespace

struct VideoEncoder::Impl {
    Settings settings;
    std::string path, partial;
    int fd = -1;               // the partial file, locked while it is being written
    AVIOContext* io = nullptr;  // over fd
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* sound = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* soundStream = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;  // the converter's
    int scalerWidth = 0, scalerHeight = 0;
    bool scalerBGRA = false;
    int64_t nextPicture = 0, nextSample = 0;
    bool headerWritten = false, finished = false;

    // The frames that go round, owned here.
    std::vector<AVFrame*> pictureFrames, soundFrames;
    HandoffQueue<PictureJob> toConvert{kPictureFrames};
    HandoffQueue<AVFrame*> freePictures{kPictureFrames}, freeSounds{kSoundFrames};
    HandoffQueue<EncodeJob> toEncode{kPictureFrames + kSoundFrames};
    AVFrame* filling = nullptr;  // the sound frame the caller is filling
    int filled = 0;              // its sample pairs so far
    std::thread converter, encoder;
    bool running = false;
    std::atomic<bool> abandoned{false};
    // What the threads say: pictures converted, and the first failure.
    std::mutex stateMutex;
    std::condition_variable pictureConverted;
    int64_t converted = 0;
    std::atomic<bool> failed{false};
    std::string threadError;

    ~Impl() {
        stopThreads(true);
        if (format) format->pb = nullptr;
        if (io) av_freep(&io->buffer);
        avio_context_free(&io);
        if (!finished && !partial.empty()) std::remove(partial.c_str());
        if (fd >= 0) ::close(fd);
        sws_freeContext(scaler);
        for (AVFrame*& frame : pictureFrames) av_frame_free(&frame);
        for (AVFrame*& frame : soundFrames) av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&video);
        avcodec_free_context(&sound);
        avformat_free_context(format);
    }

    bool openPartial(std::string& error);
    bool openVideo(std::string& error);
    bool openSound(std::string& error);
    // Sends one frame (null: flush) and writes every packet that comes out.
    bool encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame, std::string& error);
    bool makeFrames(std::string& error);
    void startThreads();
    // Lets both threads end (at once when abandoning) and waits for them.
    void stopThreads(bool abandon);
    void convertLoop();
    void encodeLoop();
    bool convert(const PictureJob& job, AVFrame* frame, std::string& error);
    void threadFailed(const std::string& error);
    bool checkThreads(std::string& error);
    bool sendSound(std::string& error);
};

// A new file under the partial name, never through a symlink planted
// there: whatever has the name (a planted link, a file of a game killed
// while it made a video) is unlinked first -- the name, not what a link
// points at. The file is locked while it is written, so the cleaning of
// orphaned partial files at a game's start passes it by.
bool VideoEncoder::Impl::openPartial(std::string& error) {
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    fd = ::open(partial.c_str(), kFlags, 0644);
    if (fd < 0 && errno == EEXIST && ::unlink(partial.c_str()) == 0) fd = ::open(partial.c_str(), kFlags, 0644);
    if (fd < 0) return fail(error, "cannot write " + path + ": " + std::strerror(errno));
    ::flock(fd, LOCK_EX | LOCK_NB);
    constexpr int kBufferBytes = 1 << 16;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
    if (buffer) io = avio_alloc_context(buffer, kBufferBytes, 1, &fd, nullptr, writeToFile, seekInFile);
    if (!io) {
        av_free(buffer);
        return fail(error, "out of memory");
    }
    format->pb = io;
    return true;
}

bool VideoEncoder::Impl::openVideo(std::string& error) {
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) return fail(error, "this FFmpeg has no H.264 encoder (libx264)");
    video = avcodec_alloc_context3(codec);
    if (!video) return fail(error, "out of memory");
    video->width = settings.width;
    video->height = settings.height;
    video->time_base = AVRational{1, settings.framesPerSecond};
    video->framerate = AVRational{settings.framesPerSecond, 1};
    video->pix_fmt = AV_PIX_FMT_YUV420P;
    video->gop_size = settings.framesPerSecond * 2;
    // The pictures are converted with BT.709's matrix into limited range
    // (see the scaler), and the stream says so, so that players decode
    // them with the same matrix instead of guessing.
    video->color_range = AVCOL_RANGE_MPEG;
    video->colorspace = AVCOL_SPC_BT709;
    video->color_primaries = AVCOL_PRI_BT709;
    video->color_trc = AVCOL_TRC_BT709;
    if (format->oformat->flags & AVFMT_GLOBALHEADER) video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(video->priv_data, "preset", "veryfast", 0);
    av_opt_set(video->priv_data, "crf", "23", 0);
    if (int code = avcodec_open2(video, codec, nullptr); code < 0) return fail(error, "cannot open the H.264 encoder", code);
    videoStream = avformat_new_stream(format, nullptr);
    if (!videoStream) return fail(error, "out of memory");
    videoStream->time_base = video->time_base;
    videoStream->avg_frame_rate = video->framerate;
    if (int code = avcodec_parameters_from_context(videoStream->codecpar, video); code < 0)
        return fail(error, "cannot set up the video stream", code);
    return true;
}

bool VideoEncoder::Impl::openSound(std::string& error) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec) return fail(error, "this FFmpeg has no AAC encoder");
    sound = avcodec_alloc_context3(codec);
    if (!sound) return fail(error, "out of memory");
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
    return true;
}

bool VideoEncoder::Impl::encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame, std::string& error) {
    if (int code = avcodec_send_frame(codec, frame); code < 0) return fail(error, "cannot encode", code);
    for (;;) {
        int code = avcodec_receive_packet(codec, packet);
        if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return true;
        if (code < 0) return fail(error, "cannot encode", code);
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        code = av_interleaved_write_frame(format, packet);  // takes the packet's data
        if (code < 0) return fail(error, "cannot write " + path, code);
    }
}

// The pictures' YUV frames and the sound's planar ones, made once.
bool VideoEncoder::Impl::makeFrames(std::string& error) {
    for (size_t i = 0; i < kPictureFrames; ++i) {
        AVFrame* frame = av_frame_alloc();
        if (!frame) return fail(error, "out of memory");
        pictureFrames.push_back(frame);
        frame->format = video->pix_fmt;
        frame->width = video->width;
        frame->height = video->height;
        frame->color_range = video->color_range;
        frame->colorspace = video->colorspace;
        frame->color_primaries = video->color_primaries;
        frame->color_trc = video->color_trc;
        if (int code = av_frame_get_buffer(frame, 0); code < 0) return fail(error, "cannot make a picture", code);
        freePictures.push(frame);
    }
    for (size_t i = 0; i < kSoundFrames; ++i) {
        AVFrame* frame = av_frame_alloc();
        if (!frame) return fail(error, "out of memory");
        soundFrames.push_back(frame);
        frame->format = sound->sample_fmt;
        frame->sample_rate = sound->sample_rate;
        frame->nb_samples = sound->frame_size;
        if (int code = av_channel_layout_copy(&frame->ch_layout, &sound->ch_layout); code < 0)
            return fail(error, "cannot set up the sound", code);
        if (int code = av_frame_get_buffer(frame, 0); code < 0) return fail(error, "cannot make a sound frame", code);
        freeSounds.push(frame);
    }
    return true;
}

void VideoEncoder::Impl::startThreads() {
    converter = std::thread([this] { convertLoop(); });
    encoder = std::thread([this] { encodeLoop(); });
    running = true;
}

void VideoEncoder::Impl::stopThreads(bool abandon) {
    if (!running) return;
    if (abandon) {
        abandoned = true;
        freePictures.close();
        freeSounds.close();
    }
    toConvert.close();
    converter.join();
    toEncode.close();
    encoder.join();
    running = false;
}

void VideoEncoder::Impl::threadFailed(const std::string& error) {
    std::lock_guard<std::mutex> lock(stateMutex);
    if (!failed) threadError = error;
    failed = true;
}

bool VideoEncoder::Impl::checkThreads(std::string& error) {
    if (!failed) return true;
    std::lock_guard<std::mutex> lock(stateMutex);
    return fail(error, threadError);
}

// Every picture handed over is counted as converted, failed or not, so
// that no caller waits for one that will never come.
void VideoEncoder::Impl::convertLoop() {
    PictureJob job;
    while (toConvert.pop(job)) {
        AVFrame* frame = nullptr;
        std::string error;
        if (!failed && !abandoned && freePictures.pop(frame)) {
            if (convert(job, frame, error)) toEncode.push(EncodeJob{frame, false});
            else {
                threadFailed(error);
                freePictures.push(frame);
            }
        }
        {
            std::lock_guard<std::mutex> lock(stateMutex);
            converted = job.number + 1;
        }
        pictureConverted.notify_all();
    }
}

// The picture into the frame: BT.709's matrix into limited range, as the
// stream is tagged; scaled when its size is not the video's.
bool VideoEncoder::Impl::convert(const PictureJob& job, AVFrame* frame, std::string& error) {
    const Picture& p = job.picture;
    if (!scaler || p.width != scalerWidth || p.height != scalerHeight || p.bgra != scalerBGRA) {
        sws_freeContext(scaler);
        scaler = sws_getContext(p.width, p.height, p.bgra ? AV_PIX_FMT_BGRA : AV_PIX_FMT_RGBA, settings.width,
                                settings.height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!scaler) return fail(error, "cannot scale the pictures");
        const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
        sws_setColorspaceDetails(scaler, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
        scalerWidth = p.width, scalerHeight = p.height, scalerBGRA = p.bgra;
    }
    if (int code = av_frame_make_writable(frame); code < 0) return fail(error, "cannot encode the picture", code);
    const uint8_t* rows[1] = {p.top};
    const int strides[1] = {int(p.stride)};
    sws_scale(scaler, rows, strides, 0, p.height, frame->data, frame->linesize);
    frame->pts = job.number;
    return true;
}

void VideoEncoder::Impl::encodeLoop() {
    EncodeJob job;
    while (toEncode.pop(job)) {
        std::string error;
        if (!failed && !abandoned && !encode(job.sound ? sound : video, job.sound ? soundStream : videoStream, job.frame, error))
            threadFailed(error);
        (job.sound ? freeSounds : freePictures).push(job.frame);
    }
}

// The sound frame being filled goes to the encoder's thread, as full as it is.
bool VideoEncoder::Impl::sendSound(std::string& error) {
    filling->nb_samples = filled;
    filling->pts = nextSample;
    nextSample += filled;
    AVFrame* frame = filling;
    filling = nullptr, filled = 0;
    if (!toEncode.push(EncodeJob{frame, true})) return fail(error, "the video was stopped");
    return true;
}

VideoEncoder::VideoEncoder() : impl_(std::make_unique<Impl>()) {}
VideoEncoder::~VideoEncoder() = default;

bool VideoEncoder::open(const std::string& path, const Settings& settings, std::string& error) {
    Impl& s = *impl_;
    av_log_set_level(AV_LOG_ERROR);  // the encoders' statistics are not for the player
    if (settings.width < 2 || settings.height < 2 || settings.width % 2 || settings.height % 2)
        return fail(error, "the video size must be even numbers");
    s.settings = settings;
    s.path = path;
    const std::string partial = partialName(path);
    if (int code = avformat_alloc_output_context2(&s.format, nullptr, "mp4", partial.c_str()); code < 0)
        return fail(error, "cannot make an MP4 file", code);
    s.packet = av_packet_alloc();
    if (!s.packet) return fail(error, "out of memory");
    if (!s.openVideo(error) || !s.openSound(error)) return false;
    s.partial = partial;
    if (!s.openPartial(error)) {
        s.partial.clear();  // not ours: nothing to remove
        return false;
    }
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "+faststart", 0);  // the index first: it plays while it downloads
    int code = avformat_write_header(s.format, &options);
    av_dict_free(&options);
    if (code < 0) return fail(error, "cannot write " + path, code);
    s.headerWritten = true;
    if (!s.makeFrames(error)) return false;
    s.startThreads();
    return true;
}

bool VideoEncoder::addPicture(const Picture& picture, std::string& error) {
    Impl& s = *impl_;
    if (!s.running) return fail(error, "the video is not open");
    if (!s.checkThreads(error)) return false;
    if (!picture.top || picture.width < 1 || picture.height < 1) return fail(error, "no picture to encode");
    if (!s.toConvert.push(PictureJob{picture, s.nextPicture++})) return fail(error, "the video was stopped");
    return true;
}

void VideoEncoder::waitForPicture(int64_t number) {
    Impl& s = *impl_;
    if (!s.running) return;
    std::unique_lock<std::mutex> lock(s.stateMutex);
    s.pictureConverted.wait(lock, [&] { return s.converted > number; });
}

bool VideoEncoder::addSound(const float* interleaved, int frames, std::string& error) {
    Impl& s = *impl_;
    if (!s.running) return fail(error, "the video is not open");
    if (!s.checkThreads(error)) return false;
    const int frameSize = s.sound->frame_size;
    for (int done = 0; done < frames;) {
        if (!s.filling) {
            if (!s.freeSounds.pop(s.filling)) return fail(error, "the video was stopped");
            if (int code = av_frame_make_writable(s.filling); code < 0) return fail(error, "cannot encode the sound", code);
        }
        auto* left = reinterpret_cast<float*>(s.filling->data[0]);
        auto* right = reinterpret_cast<float*>(s.filling->data[1]);
        const int take = std::min(frames - done, frameSize - s.filled);
        for (int i = 0; i < take; ++i) {
            left[s.filled + i] = interleaved[size_t(done + i) * 2];
            right[s.filled + i] = interleaved[size_t(done + i) * 2 + 1];
        }
        done += take;
        s.filled += take;
        if (s.filled == frameSize && !s.sendSound(error)) return false;
    }
    return true;
}

bool VideoEncoder::finish(std::string& error) {
    Impl& s = *impl_;
    if (!s.running) return fail(error, "the video is not open");
    if (s.filling && s.filled > 0 && !s.sendSound(error)) return false;
    if (s.filling) s.freeSounds.push(s.filling), s.filling = nullptr;
    s.stopThreads(false);
    if (!s.checkThreads(error)) return false;
    if (!s.encode(s.video, s.videoStream, nullptr, error) || !s.encode(s.sound, s.soundStream, nullptr, error))
        return false;
    if (int code = av_write_trailer(s.format); code < 0) return fail(error, "cannot write " + s.path, code);
    avio_flush(s.io);
    if (s.io->error < 0) return fail(error, "cannot write " + s.path, s.io->error);
    if (::fsync(s.fd) != 0) return fail(error, "cannot write " + s.path + ": " + std::strerror(errno));
    if (std::rename(s.partial.c_str(), s.path.c_str()) != 0)
        return fail(error, "cannot name the video " + s.path + ": " + std::strerror(errno));
    s.finished = true;
    engine::syncFolderOf(s.path);
    return true;
}

}  // namespace desktop
