/*
 * Turns interleaved 16-bit samples into a complete Ogg Vorbis stream in memory. Samples pass
 * through libvorbis as blocks, then packets, which libogg gathers into pages that are appended to
 * the output. Setup, headers, audio, end marker and teardown must run in that order.
 */
#include "soundgen/vorbis_encode.h"

#include <vorbis/vorbisenc.h>

#include <string>

namespace ky::soundgen {

namespace {

// Copies the page at once, because its pointers refer to the stream's own buffers, which later
// libogg calls reuse.
void Append(std::vector<std::uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

Result<std::vector<std::uint8_t>> EncodeOggVorbis(const PcmData& pcm, float quality, int serial) {
  if (pcm.channels != 1 && pcm.channels != 2) return Error{"only mono or stereo can be encoded"};
  vorbis_info vi;
  vorbis_info_init(&vi);
  // Only vi exists at this point, so the failure path has nothing else to release.
  if (vorbis_encode_init_vbr(&vi, pcm.channels, pcm.sampleRate, quality) != 0) {
    vorbis_info_clear(&vi);
    return Error{"the encoder refuses " + std::to_string(pcm.channels) + " channels at " +
                 std::to_string(pcm.sampleRate) + " Hz"};
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  // A fixed serial keeps the output the same from build to build.
  ogg_stream_init(&os, serial);

  std::vector<std::uint8_t> out;
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  ogg_page page;
  // The headers on pages of their own, as decoders expect.
  while (ogg_stream_flush(&os, &page) != 0) Append(out, page);

  // Takes out every block that is ready. Pageout yields only filled pages, so a partly filled one
  // waits for later packets or the final flush.
  auto drain = [&] {
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet) == 1) {
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_pageout(&os, &page) != 0) Append(out, page);
      }
    }
  };
  const std::size_t frames = pcm.frames();
  const std::size_t chunk = 4096;
  // 10000 frames go in as 4096, 4096 and 1808; an empty clip skips the loop but still gets its
  // headers and end.
  for (std::size_t at = 0; at < frames; at += chunk) {
    const std::size_t n = std::min(chunk, frames - at);
    float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
    // Splits interleaved samples into one array per channel: in stereo, frame 5's right sample is
    // samples[11], and -32768 becomes -1.
    for (std::size_t i = 0; i < n; ++i)
      for (int c = 0; c < pcm.channels; ++c)
        buf[c][i] = pcm.samples[(at + i) * static_cast<std::size_t>(pcm.channels) + static_cast<std::size_t>(c)] / 32768.f;
    vorbis_analysis_wrote(&vd, static_cast<int>(n));
    drain();
  }
  vorbis_analysis_wrote(&vd, 0);  // the end: the last packet's position is the clip's length
  drain();
  while (ogg_stream_flush(&os, &page) != 0) Append(out, page);

  // Torn down in reverse of setup, with vi last because vd points to it.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

}  // namespace ky::soundgen
