// What the video worker takes of mediabunny: an MP4 written in memory from
// the packets of WebCodecs' encoders. scripts/web bundles it, and only it,
// into video_muxer.js (the global LanehopMuxer) for the worker.
export { BufferTarget, EncodedAudioPacketSource, EncodedPacket, EncodedVideoPacketSource, Mp4OutputFormat, Output } from 'mediabunny';
