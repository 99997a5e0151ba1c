// The output pass over the coefficients of ScanDecoder.h, left to libjpeg so that the pixels stay
// its own: each horizontal strip of MCU rows becomes a baseline file in memory
// (jpeg_write_coefficients), and the strips are decoded side by side into one buffer.
#pragma once
#include "platform/imaging/scans/ScanDecoder.h"
#include <setjmp.h>
#include <cstdio>
#include <mutex>
extern "C" {
#include <jpeglib.h>
}

namespace strips {

struct Err { jpeg_error_mgr pub; jmp_buf jb; char msg[JMSG_LENGTH_MAX]; };
inline void err_exit(j_common_ptr c) {
  Err* e = (Err*)c->err;
  (*c->err->format_message)(c, e->msg);
  longjmp(e->jb, 1);
}
inline void no_output(j_common_ptr) {}

struct Image {
  int w = 0, h = 0;  // output size at the scale
  uint8_t* rows = nullptr;  // the caller's BGRX rows, 4*w bytes each
  uint8_t* px() const { return rows; }
};

// The original's header, read once; the strips copy their critical parameters from it.
struct Source {
  jpeg_decompress_struct ci;
  Err em;
  bool ok = false;
  Source(const uint8_t* data, size_t size) {
    ci.err = jpeg_std_error(&em.pub);
    em.pub.error_exit = err_exit;
    em.pub.output_message = no_output;
    jpeg_create_decompress(&ci);
    if (setjmp(em.jb)) throw std::runtime_error(std::string("libjpeg header: ") + em.msg);
    jpeg_mem_src(&ci, data, (unsigned long)size);
    jpeg_read_header(&ci, TRUE);
    ok = true;
  }
  ~Source() { jpeg_destroy_decompress(&ci); }
};

// libjpeg smooths the blocks of a progressive file whose low AC coefficients were never refined to
// full precision; a baseline strip would not. Such files must take libjpeg's own path.
inline bool needs_smoothing(const pdec::Frame& F) {
  for (int c = 0; c < F.nc; c++)
    for (int k = 0; k < 10; k++) {
      int al = -1;  // -1: never sent
      for (const auto& s : F.scans) {
        bool has = false;
        for (int a = 0; a < s.ncomp; a++) has |= s.ci[a] == c;
        if (has && k >= s.Ss && k <= s.Se) al = s.Al;
      }
      if (al != 0) return true;
    }
  return false;
}

struct Plan {
  int mcuh = 8;     // MCU height in pixels
  int rows = 0;     // MCU rows in the image
  int overlap = 0;  // MCU rows of context above and below a strip boundary
  std::vector<int> first;  // first MCU row of each strip, plus the end
};

// Vertical subsampling makes libjpeg's fancy upsampler read the chroma row on each side of an
// output row, so those strips carry one MCU row of context on each side; the rest need none.
inline Plan plan(const pdec::Frame& F, int nstrips) {
  Plan p;
  p.mcuh = 8 * F.Vmax;
  p.rows = (F.Y + p.mcuh - 1) / p.mcuh;
  bool vsub = false;
  for (int c = 0; c < F.nc; c++) vsub |= F.comp[c].V != F.Vmax;
  p.overlap = vsub ? 1 : 0;
  if (const char* e = getenv("STRIPS_OVERLAP")) p.overlap = atoi(e);  // to show what happens without it
  nstrips = std::max(1, std::min(nstrips, p.rows));
  for (int i = 0; i <= nstrips; i++) p.first.push_back(int(int64_t(p.rows) * i / nstrips));
  return p;
}

// One strip [r0, r1) of MCU rows, widened by the overlap, as a baseline file in memory.
// Returns the file (malloc'ed by us or by libjpeg; free() it) and its size.
inline uint8_t* transcode(const Source& S, const pdec::Frame& F, const pdec::Coefs& K, int r0, int r1, unsigned long& size) {
  jpeg_compress_struct co;
  Err em;
  co.err = jpeg_std_error(&em.pub);
  em.pub.error_exit = err_exit;
  em.pub.output_message = no_output;
  uint8_t* out = nullptr;
  size = 0;
  jpeg_create_compress(&co);
  if (setjmp(em.jb)) { jpeg_destroy_compress(&co); free(out); throw std::runtime_error(std::string("libjpeg transcode: ") + em.msg); }
  // a first guess of the size saves the destination's repeated growing
  size_t nblocks = 0;
  for (int c = 0; c < F.nc; c++) nblocks += size_t(F.comp[c].bw) * F.comp[c].V * (r1 - r0);
  size = nblocks * 48 + 65536;
  out = (uint8_t*)malloc(size);
  uint8_t* mine = out;
  jpeg_mem_dest(&co, &out, &size);
  jpeg_copy_critical_parameters(const_cast<j_decompress_ptr>(&S.ci), &co);
  int mcuh = 8 * F.Vmax;
  co.image_height = std::min(r1 * mcuh, F.Y) - r0 * mcuh;
  jvirt_barray_ptr arr[4];
  for (int c = 0; c < F.nc; c++) {
    const pdec::Comp& C = F.comp[c];
    // MCU-padded like ours; libjpeg reads only the real blocks and makes the padding itself
    arr[c] = (*co.mem->request_virt_barray)((j_common_ptr)&co, JPOOL_IMAGE, TRUE, C.bw, C.V * (r1 - r0), C.V);
  }
  jpeg_write_coefficients(&co, arr);
  for (int c = 0; c < F.nc; c++) {
    const pdec::Comp& C = F.comp[c];
    int by0 = r0 * C.V, nby = (r1 - r0) * C.V;
    for (int by = 0; by < nby; by += C.V) {
      JBLOCKARRAY rows = (*co.mem->access_virt_barray)((j_common_ptr)&co, arr[c], by, C.V, TRUE);
      for (int v = 0; v < C.V; v++) {
        const int16_t* src = K.c[c] + size_t(by0 + by + v) * C.bw * 64;
        JBLOCKROW dst = rows[v];
        for (int bx = 0; bx < C.bw; bx++, src += 64)
          for (int k = 0; k < 64; k++) dst[bx][pdec::zz.t[k]] = src[k];  // ours zigzag, libjpeg natural
      }
    }
  }
  jpeg_finish_compress(&co);
  jpeg_destroy_compress(&co);
  if (out != mine) free(mine);
  return out;
}

// Decodes a strip file, keeping its output rows [skip, skip+keep) at row `at` of the image.
inline void decode_strip(const Source& S, const uint8_t* data, unsigned long size, int denom, int skip, int keep, Image& img, int at) {
  jpeg_decompress_struct ci;
  Err em;
  ci.err = jpeg_std_error(&em.pub);
  em.pub.error_exit = err_exit;
  em.pub.output_message = no_output;
  jpeg_create_decompress(&ci);
  std::vector<uint8_t> scratch;
  if (setjmp(em.jb)) { jpeg_destroy_decompress(&ci); throw std::runtime_error(std::string("libjpeg strip: ") + em.msg); }
  jpeg_mem_src(&ci, data, size);
  jpeg_read_header(&ci, TRUE);
  ci.jpeg_color_space = S.ci.jpeg_color_space;  // the strip has no Adobe or JFIF marker of its own to go by
  ci.out_color_space = JCS_EXT_BGRX;
  ci.dct_method = JDCT_ISLOW;
  ci.scale_num = 1;
  ci.scale_denom = denom;
  jpeg_start_decompress(&ci);
  if ((int)ci.output_width != img.w) { jpeg_destroy_decompress(&ci); throw std::runtime_error("strip width differs"); }
  scratch.resize(size_t(img.w) * 4);
  while ((int)ci.output_scanline < skip + keep) {
    int y = ci.output_scanline;
    JSAMPROW r = (y >= skip) ? img.px() + size_t(at + y - skip) * img.w * 4 : scratch.data();
    jpeg_read_scanlines(&ci, &r, 1);
  }
  jpeg_abort_decompress(&ci);  // the rows of the context below are not wanted
  jpeg_destroy_decompress(&ci);
}

inline int scaled(int v, int denom) { return (v + denom - 1) / denom; }

// The strips of one output pass: where each one's MCU rows are and where its rows go.
struct Job {
  struct Strip { uint8_t* data = nullptr; unsigned long size = 0; int lo = 0, hi = 0, skip = 0, keep = 0, at = 0; };
  Source S;
  Plan P;
  Image img;
  std::vector<Strip> st;
  int denom;
  Job(const uint8_t* data, size_t size, const pdec::Frame& F, int denom, int nstrips, uint8_t* into)
      : S(data, size), denom(denom) {
    if (needs_smoothing(F)) throw std::runtime_error("libjpeg smooths this file's blocks; decode it with libjpeg");
    P = plan(F, nstrips);
    img = Image{scaled(F.X, denom), scaled(F.Y, denom), into};
    st.resize(P.first.size() - 1);
    for (size_t i = 0; i < st.size(); i++) {
      int a = P.first[i], b = P.first[i + 1];
      st[i].lo = std::max(0, a - P.overlap);
      st[i].hi = std::min(P.rows, b + P.overlap);
      st[i].skip = (a - st[i].lo) * P.mcuh / denom;  // MCU heights are multiples of 8, so whole output rows
      st[i].at = a * P.mcuh / denom;
      st[i].keep = scaled(std::min(b * P.mcuh, F.Y), denom) - st[i].at;
    }
  }
  ~Job() { for (auto& s : st) free(s.data); }
  void transcode(const pdec::Frame& F, const pdec::Coefs& K, int i) { st[i].data = strips::transcode(S, F, K, st[i].lo, st[i].hi, st[i].size); }
  void decode(int i) {
    decode_strip(S, st[i].data, st[i].size, denom, st[i].skip, st[i].keep, img, st[i].at);
    free(st[i].data);
    st[i].data = nullptr;
  }
};

// Runs fn(0..n-1) on up to nthreads workers; the first failure is rethrown.
template <class Fn> inline void pool(int n, int nthreads, Fn&& fn) {
  std::atomic<int> next{0};
  std::string fail;
  std::mutex mu;
  std::vector<std::thread> th;
  for (int t = 0; t < std::min(nthreads, n); t++)
    th.emplace_back([&] {
      for (int i; (i = next.fetch_add(1)) < n;) {
        try { fn(i); } catch (std::exception& e) { std::lock_guard<std::mutex> g(mu); if (fail.empty()) fail = e.what(); }
      }
    });
  for (auto& t : th) t.join();
  if (!fail.empty()) throw std::runtime_error(fail);
}

// Coefficients and pixels on one set of workers: the scans are taken first, in pdec::decode's
// order, then the strips, each as soon as every scan has finished its rows. A strip only waits on
// scans already taken, and scans wait only on earlier scans, so the workers cannot all block.
// The pixels go into `into` (the picture's rows at the scale, 4 bytes a pixel).
inline void decode_render(const uint8_t* data, size_t size, const pdec::Frame& F, pdec::Coefs& K, int denom,
                          int nstrips, int nthreads, uint8_t* into) {
  Job J(data, size, F, denom, nstrips, into);
  K.alloc(F);
  int ns = (int)F.scans.size(), nst = (int)J.st.size();
  std::vector<pdec::Progress> P(ns);
  for (auto& p : P) { for (auto& r : p.rows) r.store(0); p.done.store(0); }
  pdec::Ctx cx{&F, &K, P.data()};
  const std::vector<int> order = pdec::scan_order(F);
  pool(ns + nst, nthreads, [&](int t) {
    if (t < ns) {
      try { pdec::decode_scan(cx, order[t]); } catch (...) {
        // a broken scan lets its waiters go on, so that the failure comes back instead of a hang
        for (int c = 0; c < F.nc; c++) { P[order[t]].rows[c].store(1 << 30); P[order[t]].rows[c].notify_all(); }
        throw;
      }
      return;
    }
    int i = t - ns;
    for (int s = 0; s < ns; s++)
      for (int a = 0; a < F.scans[s].ncomp; a++) {
        int c = F.scans[s].ci[a];
        int need = std::min(J.st[i].hi * F.comp[c].V, F.comp[c].bh);
        std::atomic<int>& r = P[s].rows[c];
        for (int v; (v = r.load(std::memory_order_acquire)) < need;) r.wait(v, std::memory_order_acquire);
      }
    J.transcode(F, K, i);
    J.decode(i);
  });
}

}  // namespace strips
