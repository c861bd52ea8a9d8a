#pragma once
// Pictures made to cost their decoder as much as their bytes allow, for the hostile-cost table and
// for the fuzzing seeds.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <zlib.h>

#include "gfx/Image.h"

namespace hostile {

// Bytes zlib inflated on the calling thread so far (the hostile table wraps zlib's inflate).
extern thread_local uint64_t inflatedHere;

// A progressive greyscale JPEG of `width` × `height` flat pixels: its DC scan, then one AC scan
// (a few bytes: end-of-band runs over every block) repeated until the picture has `scans` scans.
// Every repeat is a legal scan (first scans at full precision may repeat), and each one makes the
// decoder visit every block of the picture again.
inline std::string manyScanJpeg(int width, int height, int scans) {
    jpeg_compress_struct info{};
    jpeg_error_mgr err{};
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    static const jpeg_scan_info script[2] = {{1, {0}, 0, 0, 0, 0}, {1, {0}, 1, 63, 0, 0}};
    info.scan_info = script;
    info.num_scans = 2;
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(size_t(width), 128);
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string bytes(reinterpret_cast<char*>(out), size);
    std::free(out);

    // The last scan: from its SOS marker to the marker after its entropy-coded data (the EOI).
    size_t pos = 2, lastScan = 0, end = 0;
    while (pos + 4 <= bytes.size()) {
        const unsigned char marker = static_cast<unsigned char>(bytes[pos + 1]);
        const size_t length = (size_t(static_cast<unsigned char>(bytes[pos + 2])) << 8) |
                              static_cast<unsigned char>(bytes[pos + 3]);
        if (marker == 0xD9) break;
        if (marker != 0xDA) {
            pos += 2 + length;
            continue;
        }
        lastScan = pos;
        size_t data = pos + 2 + length;
        while (data + 1 < bytes.size() &&
               !(static_cast<unsigned char>(bytes[data]) == 0xFF && bytes[data + 1] != 0 &&
                 (static_cast<unsigned char>(bytes[data + 1]) < 0xD0 ||
                  static_cast<unsigned char>(bytes[data + 1]) > 0xD7)))
            ++data;
        pos = end = data;
    }
    const std::string scan = bytes.substr(lastScan, end - lastScan);
    std::string hostile = bytes.substr(0, end);
    hostile.reserve(hostile.size() + scan.size() * size_t(std::max(0, scans - 2)) + 2);
    for (int i = 2; i < scans; ++i)
        hostile += scan;
    hostile += "\xFF\xD9";
    return hostile;
}

inline std::string be32(uint32_t v) {
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

inline std::string pngChunk(const std::string& type, const std::string& data) {
    const std::string body = type + data;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
    return be32(uint32_t(data.size())) + body + be32(uint32_t(crc));
}

// `png` with `chunks` inserted after its header chunk.
inline std::string withChunks(const std::string& png, const std::string& chunks) {
    const size_t afterHeader = 8 + 12 + 13; // signature, IHDR
    return png.substr(0, afterHeader) + chunks + png.substr(afterHeader);
}

// A `width` × `height` PNG carrying `count` compressed text chunks (zTXt), each of which inflates
// to `inflated` bytes: a thousand of them, some eight kilobytes each, make eight gigabytes of text.
inline std::string textChunkPng(int width, int height, int count, size_t inflated) {
    const std::string text(inflated, 'a');
    uLongf packedSize = compressBound(uLong(text.size()));
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
              reinterpret_cast<const Bytef*>(text.data()), uLong(text.size()), 9);
    packed.resize(packedSize);
    const std::string one = pngChunk("zTXt", std::string("Comment\0\0", 9) + packed);
    std::string chunks;
    chunks.reserve(one.size() * size_t(count));
    for (int i = 0; i < count; ++i)
        chunks += one;
    return withChunks(gfx::Image(width, height).pngData(), chunks);
}

// A `width` × `height` PNG of transparent pixels whose image data goes on, past the picture's
// rows, with `extra` bytes more of zeros: a few kilobytes that inflate to `extra` bytes.
inline std::string extraDataPng(uint32_t width, uint32_t height, size_t extra) {
    z_stream z{};
    deflateInit(&z, 9);
    const std::string zeros(1u << 20, '\0');
    std::string packed;
    char out[1 << 16];
    size_t left = size_t(height) * (1 + size_t(width) * 4) + extra;
    int flush = Z_NO_FLUSH;
    while (flush != Z_FINISH) {
        const size_t piece = std::min(left, zeros.size());
        left -= piece;
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        z.avail_in = uInt(piece);
        do {
            z.next_out = reinterpret_cast<Bytef*>(out);
            z.avail_out = sizeof out;
            deflate(&z, flush);
            packed.append(out, sizeof out - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    const std::string header = be32(width) + be32(height) + std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", packed) +
           pngChunk("IEND", "");
}

// A `width` × `height` PNG with `count` empty chunks of a private kind before its pixels.
inline std::string chunkFloodPng(int width, int height, int count) {
    const std::string one = pngChunk("prVt", "");
    std::string chunks;
    chunks.reserve(one.size() * size_t(count));
    for (int i = 0; i < count; ++i)
        chunks += one;
    return withChunks(gfx::Image(width, height).pngData(), chunks);
}

} // namespace hostile
