#include "graphics/jpeg_file.h"

#include <csetjmp>
#include <cstdio>
#include <string>

// libjpeg's header needs the declarations of <cstdio> before it.
#include <jpeglib.h>

#include "graphics/picture_error.h"

namespace kib {

namespace {

// libjpeg reports a fatal error through error_exit, which must not return:
// it jumps back to the decoding function with the message kept.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void ErrorExit(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, errors->message);
  std::longjmp(errors->jump, 1);
}

void KeepQuiet(j_common_ptr /*cinfo*/, int /*level*/) {}

// What the decoding needs that outlives a jump: owned by the caller, so
// that no destructor is skipped when libjpeg jumps out.
struct Job {
  std::span<const std::uint8_t> bytes;
  platform::DecodedPicture picture;
  std::string error;
  std::vector<std::uint8_t> cmyk_row;
};

// Only plain data lives in this frame, so the jump skips no destructor.
bool Run(Job& job, jpeg_decompress_struct& cinfo, ErrorManager& errors) {
  if (setjmp(errors.jump) != 0) return false;
  jpeg_create_decompress(&cinfo);
  // Bounds the coefficient memory a progressive picture takes.
  cinfo.mem->max_memory_to_use = static_cast<long>(kMaxPicturePixelBytes);
  jpeg_mem_src(&cinfo, job.bytes.data(), static_cast<unsigned long>(job.bytes.size()));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
    job.error = "the file holds no JPEG picture";
    return false;
  }
  const bool cmyk = cinfo.num_components == 4;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  try {
    job.picture = NewPicture(cinfo.image_width, cinfo.image_height);
    if (cmyk) job.cmyk_row.resize(static_cast<std::size_t>(cinfo.image_width) * 4);
  } catch (const PictureError& error) {
    job.error = error.what();
    return false;
  } catch (const std::bad_alloc&) {
    job.error = "there is not enough memory to hold the picture";
    return false;
  }
  jpeg_start_decompress(&cinfo);
  if (static_cast<int>(cinfo.output_width) != job.picture.width ||
      static_cast<int>(cinfo.output_height) != job.picture.height) {
    job.error = "the JPEG picture changes its size while it is read";
    return false;
  }
  const std::size_t row_bytes = static_cast<std::size_t>(job.picture.width) * 4;
  while (cinfo.output_scanline < cinfo.output_height) {
    std::uint8_t* out = job.picture.bgra.data() + cinfo.output_scanline * row_bytes;
    JSAMPROW row = cmyk ? job.cmyk_row.data() : out;
    if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) break;
    if (cmyk) {
      // Stored inverted, as Adobe's programs write it: the channel times K.
      for (std::size_t i = 0; i < row_bytes; i += 4) {
        const std::uint32_t k = row[i + 3];
        out[i] = static_cast<std::uint8_t>(k * row[i + 2] / 255);
        out[i + 1] = static_cast<std::uint8_t>(k * row[i + 1] / 255);
        out[i + 2] = static_cast<std::uint8_t>(k * row[i] / 255);
        out[i + 3] = 255;
      }
    }
  }
  jpeg_finish_decompress(&cinfo);
  return true;
}

}  // namespace

platform::DecodedPicture ReadJpeg(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8) throw PictureError("the file is no JPEG picture");
  Job job;
  job.bytes = bytes;
  jpeg_decompress_struct cinfo{};
  ErrorManager errors{};
  cinfo.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = ErrorExit;
  errors.base.emit_message = KeepQuiet;
  const bool ok = Run(job, cinfo, errors);
  jpeg_destroy_decompress(&cinfo);
  if (!ok) throw PictureError(job.error.empty() ? "the JPEG data is damaged (" + std::string(errors.message) + ")" : job.error);
  return std::move(job.picture);
}

}  // namespace kib
