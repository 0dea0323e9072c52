// decodeSoundFile: libavformat reads the file, libavcodec decodes it,
// libswresample makes it stereo floats at the mix's rate.
#include "backend/video/sound_file_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>

namespace desktop {

// Opens the file, picks its best audio stream and sends that stream's packets through the decoder
// and then the resampler, appending the result to `out`. Both can hold samples back, so after the
// last packet they are flushed in that order. Once the file is open, success and failure alike
// leave through the one block of frees at the end.
bool decodeSoundFile(const std::string& path, int rate, std::vector<float>& out) {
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
    // Each step needs what the ones before it made; the first failure skips the rest and leaves ok
    // false.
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
            // An upper limit that counts samples still held from earlier frames. `out` grows by
            // it, then shrinks to what was made: with room 1200 and 1115 made, 2230 floats stay.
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
            // One packet may give several frames or none, so the decoder is emptied before the
            // next packet.
            while (avcodec_receive_frame(codec, frame) >= 0) {
                drain(frame);
                av_frame_unref(frame);
            }
        };
        while (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == stream && avcodec_send_packet(codec, packet) >= 0) receive();
            av_packet_unref(packet);
        }
        // The null packet makes the decoder release its delayed frames; only after those can the
        // null input flush the resampler's tail.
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

}  // namespace desktop
