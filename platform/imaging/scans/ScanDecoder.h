// The entropy decoding of progressive JPEG files (Huffman, 8 bits, no restart markers), written
// from the JPEG standard: the file's scans found first, then decoded on several threads, a
// refinement scan taking each row of blocks as soon as the scans it refines have finished it.
// The coefficients are libjpeg's own (checked against jpeg_read_coefficients). Anything this does
// not take, or any damage it meets, throws: the caller then leaves the file to libjpeg, which
// reports what is wrong as before. The refinement code needs AVX2 and BMI2 (callers check).
#pragma once
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>
#include <algorithm>
#include <immintrin.h>
#include <sys/mman.h>

namespace pdec {

// zigzag index -> natural (row-major) index, generated from Figure A.6 traversal
struct ZZ {
  int t[64 + 16];
  constexpr ZZ() : t{} {
    int i = 0;
    for (int s = 0; s < 15; s++) {
      // diagonal s: r + c = s; even s goes up-right (r decreasing), odd goes down-left
      if (s % 2 == 0) { for (int r = std::min(s, 7); r >= 0 && s - r <= 7; r--) t[i++] = r * 8 + (s - r); }
      else { for (int c = std::min(s, 7); c >= 0 && s - c <= 7; c--) t[i++] = (s - c) * 8 + c; }
    }
    for (; i < 80; i++) t[i] = 63;  // safety for corrupt streams (k may overrun to 63+16)
  }
};
// Made at compile time: nothing of this runs before the processor is checked.
inline constexpr ZZ zz{};

constexpr int LB = 10;  // LUT bits
struct Huff {
  uint16_t lut[1 << LB];  // (len<<8)|sym ; len==0 -> slow path
  int32_t maxcode[18];
  int32_t valoff[18];
  uint8_t vals[256];
  // AC fast path (first scans): peek FB bits -> (value<<16)|(run<<8)|(codelen+size); 0 = use slow path
  static constexpr int FB = 11;
  int32_t fac[1 << FB];
  bool defined = false;
  void build(const uint8_t bits[17], const uint8_t* hv, int nv) {
    memcpy(vals, hv, nv);
    memset(lut, 0, sizeof lut);
    int code = 0, k = 0;
    for (int l = 1; l <= 16; l++) {
      valoff[l] = k - code;  // index = code + valoff
      for (int i = 0; i < bits[l]; i++, k++, code++) {
        if (l <= LB) {
          int base = code << (LB - l);
          for (int j = 0; j < (1 << (LB - l)); j++) lut[base + j] = uint16_t((l << 8) | hv[k]);
        }
      }
      maxcode[l] = bits[l] ? code - 1 : -1;
      code <<= 1;
    }
    maxcode[17] = 0x7fffffff;
    memset(fac, 0, sizeof fac);
    code = 0; k = 0;
    for (int l = 1; l <= 16; l++) {
      for (int i = 0; i < bits[l]; i++, k++, code++) {
        int rs = hv[k], r = rs >> 4, sz = rs & 15;
        if (sz == 0 || l + sz > FB) continue;
        for (int e = 0; e < (1 << sz); e++) {
          int v = (e < (1 << (sz - 1))) ? e - (1 << sz) + 1 : e;
          int base = ((code << sz) | e) << (FB - l - sz);
          for (int j = 0; j < (1 << (FB - l - sz)); j++) fac[base + j] = int32_t((uint32_t(v) << 16) | (r << 8) | (l + sz));
        }
      }
      code <<= 1;
    }
    defined = true;
  }
};

struct Comp { int id, H, V, Tq; int wb, hb; int bw, bh; };  // wb/hb: real blocks; bw/bh: MCU-padded storage

struct Scan {
  int ncomp; int ci[4]; int td[4], ta[4];
  int Ss, Se, Ah, Al;
  const uint8_t* seg; size_t seglen;  // entropy-coded segment (stuffed)
  Huff dc[4], ac[4];                  // copy of tables in effect at SOS
  std::vector<int> deps;              // earlier scans this one depends on
};

struct Frame {
  int X = 0, Y = 0, nc = 0, Hmax = 1, Vmax = 1, mcux = 0, mcuy = 0;
  Comp comp[4];
  std::vector<Scan> scans;
};

inline int be16(const uint8_t* p) { return (p[0] << 8) | p[1]; }

// Fast marker scan: entropy segment ends at 0xFF followed by a byte that is neither 0x00 nor RSTn.
inline size_t find_segment_end(const uint8_t* p, size_t n) {
  size_t i = 0;
  for (;;) {
    const void* f = memchr(p + i, 0xFF, n - i);
    if (!f) return n;
    i = (const uint8_t*)f - p;
    if (i + 1 >= n) return n;
    uint8_t b = p[i + 1];
    if (b == 0x00 || (b >= 0xD0 && b <= 0xD7)) { if (b) throw std::runtime_error("RST marker in scan"); i += 2; continue; }
    return i;
  }
}

inline Frame parse(const uint8_t* d, size_t n) {
  Frame F;
  if (n < 4 || d[0] != 0xFF || d[1] != 0xD8) throw std::runtime_error("no SOI");
  size_t p = 2;
  Huff dcT[4], acT[4];
  bool sof = false;
  while (p + 4 <= n) {
    if (d[p] != 0xFF) throw std::runtime_error("marker expected");
    while (p < n && d[p] == 0xFF) p++;
    if (p >= n) break;
    int m = d[p++];
    if (m == 0xD9) break;  // EOI
    if (m == 0xD8 || (m >= 0xD0 && m <= 0xD7) || m == 0x01) continue;
    if (p + 2 > n) throw std::runtime_error("truncated");
    int L = be16(d + p);
    if (L < 2 || p + L > n) throw std::runtime_error("bad segment length");
    const uint8_t* s = d + p + 2;
    int sl = L - 2;
    if (m == 0xC2) {
      if (sof) throw std::runtime_error("two SOF");
      sof = true;
      if (s[0] != 8) throw std::runtime_error("only 8-bit");
      F.Y = be16(s + 1); F.X = be16(s + 3); F.nc = s[5];
      if (F.Y == 0) throw std::runtime_error("DNL not supported");
      if (F.nc != 1 && F.nc != 3) throw std::runtime_error("1 or 3 components only");
      if (sl < 6 + 3 * F.nc) throw std::runtime_error("short SOF");
      for (int i = 0; i < F.nc; i++) {
        Comp& c = F.comp[i];
        c.id = s[6 + 3 * i]; c.H = s[7 + 3 * i] >> 4; c.V = s[7 + 3 * i] & 15; c.Tq = s[8 + 3 * i];
        if (c.H < 1 || c.H > 4 || c.V < 1 || c.V > 4) throw std::runtime_error("bad sampling");
        F.Hmax = std::max(F.Hmax, c.H); F.Vmax = std::max(F.Vmax, c.V);
      }
      F.mcux = (F.X + 8 * F.Hmax - 1) / (8 * F.Hmax);
      F.mcuy = (F.Y + 8 * F.Vmax - 1) / (8 * F.Vmax);
      for (int i = 0; i < F.nc; i++) {
        Comp& c = F.comp[i];
        int cw = (F.X * c.H + F.Hmax - 1) / F.Hmax, ch = (F.Y * c.V + F.Vmax - 1) / F.Vmax;
        c.wb = (cw + 7) / 8; c.hb = (ch + 7) / 8;
        c.bw = F.mcux * c.H; c.bh = F.mcuy * c.V;
      }
    } else if ((m >= 0xC0 && m <= 0xCF) && m != 0xC4 && m != 0xC8 && m != 0xCC) {
      throw std::runtime_error("only SOF2 (progressive Huffman) supported");
    } else if (m == 0xC4) {  // DHT
      int q = 0;
      while (q < sl) {
        if (q + 17 > sl) throw std::runtime_error("short DHT");
        int tc = s[q] >> 4, th = s[q] & 15;
        if (tc > 1 || th > 3) throw std::runtime_error("bad DHT");
        uint8_t bits[17] = {0}; int tot = 0;
        for (int l = 1; l <= 16; l++) { bits[l] = s[q + l]; tot += bits[l]; }
        if (tot > 256 || q + 17 + tot > sl) throw std::runtime_error("bad DHT count");
        (tc ? acT : dcT)[th].build(bits, s + q + 17, tot);
        q += 17 + tot;
      }
    } else if (m == 0xDB) {
      // DQT: not needed for coefficient output; validated lightly
    } else if (m == 0xDD) {
      if (sl >= 2 && be16(s) != 0) throw std::runtime_error("restart intervals not supported yet");
    } else if (m == 0xDA) {
      if (!sof) throw std::runtime_error("SOS before SOF");
      Scan sc{};
      sc.ncomp = s[0];
      if (sc.ncomp < 1 || sc.ncomp > 4 || sl < 1 + 2 * sc.ncomp + 3) throw std::runtime_error("bad SOS");
      for (int i = 0; i < sc.ncomp; i++) {
        int id = s[1 + 2 * i], ci = -1;
        for (int j = 0; j < F.nc; j++) if (F.comp[j].id == id) ci = j;
        if (ci < 0) throw std::runtime_error("SOS: unknown component");
        sc.ci[i] = ci; sc.td[i] = s[2 + 2 * i] >> 4; sc.ta[i] = s[2 + 2 * i] & 15;
        if (sc.td[i] > 3 || sc.ta[i] > 3) throw std::runtime_error("bad table id");
      }
      const uint8_t* t = s + 1 + 2 * sc.ncomp;
      sc.Ss = t[0]; sc.Se = t[1]; sc.Ah = t[2] >> 4; sc.Al = t[2] & 15;
      if (sc.Ss == 0 ? sc.Se != 0 : (sc.Se < sc.Ss || sc.Se > 63 || sc.ncomp != 1)) throw std::runtime_error("bad spectral selection");
      if (sc.Al > 13 || (sc.Ah && sc.Ah != sc.Al + 1)) throw std::runtime_error("bad successive approximation");
      for (int i = 0; i < sc.ncomp; i++) {
        if (sc.Ss == 0 && sc.Ah == 0) { if (!dcT[sc.td[i]].defined) throw std::runtime_error("DC table missing"); sc.dc[sc.td[i]] = dcT[sc.td[i]]; }
        if (sc.Ss > 0) { if (!acT[sc.ta[i]].defined) throw std::runtime_error("AC table missing"); sc.ac[sc.ta[i]] = acT[sc.ta[i]]; }
      }
      size_t start = p + L;
      size_t len = find_segment_end(d + start, n - start);
      sc.seg = d + start; sc.seglen = len;
      // dependencies: earlier scans sharing a component with overlapping spectral band
      int idx = (int)F.scans.size();
      for (int j = 0; j < idx; j++) {
        const Scan& o = F.scans[j];
        bool share = false;
        for (int a = 0; a < sc.ncomp; a++) for (int b = 0; b < o.ncomp; b++) share |= sc.ci[a] == o.ci[b];
        bool overlap = !(o.Se < sc.Ss || sc.Se < o.Ss);
        if (share && overlap) sc.deps.push_back(j);
      }
      F.scans.push_back(std::move(sc));
      p = start + len;
      continue;
    }
    p += L;
  }
  if (!sof) throw std::runtime_error("no SOF2");
  return F;
}

// ---------------- bit reader over unstuffed data ----------------
struct BitReader {
  const uint8_t* d; size_t n; size_t bp = 0;  // d has >= 16 zero bytes of padding after n
  uint64_t buf = 0; int cnt = 0;
  bool bad = false;    // a code no table has, or a run past the band: damage
  size_t loaded = 0;   // bytes taken into buf, the zeros past the end included
  BitReader(const uint8_t* d_, size_t n_) : d(d_), n(n_) {}
  inline void fill() {
    if (cnt < 32) {
      uint32_t v; memcpy(&v, d + bp, 4); v = __builtin_bswap32(v);
      buf |= uint64_t(v) << (32 - cnt); cnt += 32;
      loaded += 4;
      bp += 4; if (bp > n + 8) bp = n + 8;  // past end: keep feeding zeros
    }
  }
  inline uint32_t peek(int k) const { return uint32_t(buf >> (64 - k)); }
  inline void skip(int k) { buf <<= k; cnt -= k; }
  inline uint32_t get(int k) { uint32_t v = peek(k); skip(k); return v; }  // k in 1..31
  // More bits used than the scan's data holds: the data was cut short.
  bool overran() const { return loaded * 8 - size_t(cnt) > n * 8; }
  inline int bit() { fill(); int b = int(buf >> 63); buf <<= 1; cnt--; return b; }
  // decode one Huffman symbol; caller must have called fill()
  inline int decode(const Huff& h) {
    uint16_t e = h.lut[peek(LB)];
    if (e >> 8) { skip(e >> 8); return e & 0xFF; }
    for (int l = LB + 1; l <= 16; l++) {
      int code = int(peek(l));
      if (code <= h.maxcode[l]) { skip(l); return h.vals[code + h.valoff[l]]; }
    }
    skip(16); bad = true; return 0;  // corrupt data
  }
};
inline int extend(uint32_t v, int s) { return (v < (1u << (s - 1))) ? int(v) - (1 << s) + 1 : int(v); }

// unstuff 0xFF00 -> 0xFF into out (out sized n+16, zero padded)
inline size_t unstuff(const uint8_t* in, size_t n, uint8_t* out) {
  size_t i = 0, o = 0;
  while (i < n) {
    const void* f = memchr(in + i, 0xFF, n - i);
    size_t j = f ? size_t((const uint8_t*)f - in) : n;
    memcpy(out + o, in + i, j - i); o += j - i; i = j;
    if (i < n) { out[o++] = 0xFF; i += 2; }  // skip stuffed 0x00
  }
  memset(out + o, 0, 16);
  return o;
}

// ---------------- progress / coefficient storage ----------------
struct Progress {
  std::atomic<int> rows[4];  // block rows completed per component
  std::atomic<int> done;
};

struct Coefs {
  int16_t* c[4] = {nullptr, nullptr, nullptr, nullptr};  // blocks of 64 coefficients in ZIGZAG order
  size_t sz[4] = {0, 0, 0, 0};
  static constexpr bool huge = true;
  void alloc(const Frame& F) {
    for (int i = 0; i < F.nc; i++) {
      sz[i] = (size_t(F.comp[i].bw) * F.comp[i].bh * 128 + (2u << 20) - 1) & ~size_t((2u << 20) - 1);
      void* p = mmap(nullptr, sz[i], PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (p == MAP_FAILED) throw std::runtime_error("mmap");
      if (huge) madvise(p, sz[i], MADV_HUGEPAGE);
      c[i] = (int16_t*)p;
    }
  }
  void release() { for (int i = 0; i < 4; i++) { if (c[i]) munmap(c[i], sz[i]); c[i] = nullptr; } }
};

struct Ctx {
  const Frame* F; Coefs* K; Progress* P;
};

// wait until all deps of scan s have completed component block rows >= need[c]
inline void wait_rows(const Ctx& cx, const Scan& s, const int need[4]) {
  for (int d : s.deps) {
    const Scan& o = cx.F->scans[d];
    for (int a = 0; a < s.ncomp; a++) {
      int c = s.ci[a];
      bool covers = false;
      for (int b = 0; b < o.ncomp; b++) covers |= o.ci[b] == c;
      if (!covers) continue;
      std::atomic<int>& r = cx.P[d].rows[c];
      int v = r.load(std::memory_order_acquire);
      if (v >= need[c]) continue;
      while (v < need[c]) { r.wait(v, std::memory_order_acquire); v = r.load(std::memory_order_acquire); }
    }
  }
}

// ---------------- block decoders (Annex G.1.2) ----------------
struct DCFirst {
  int pred[4] = {0, 0, 0, 0};
  inline void block(BitReader& br, const Scan& s, int a, int16_t* b) {
    br.fill();
    int t = br.decode(s.dc[s.td[a]]);
    int diff = 0;
    if (t) { br.fill(); diff = extend(br.get(t), t); }
    pred[a] += diff;
    b[0] = int16_t(uint32_t(pred[a]) << s.Al);
  }
};
struct DCRefine {
  inline void block(BitReader& br, const Scan& s, int, int16_t* b) {
    if (br.bit()) b[0] |= int16_t(1 << s.Al);
  }
};
struct ACFirst {
  int eobrun = 0;
  inline void block(BitReader& br, const Scan& s, int, int16_t* b) {
    if (eobrun > 0) { eobrun--; return; }
    const Huff& h = s.ac[s.ta[0]];
    const int Se = s.Se, Al = s.Al;
    for (int k = s.Ss; k <= Se; k++) {
      br.fill();
      int32_t e = h.fac[br.peek(Huff::FB)];
      if (e & 0xFF) {  // code + magnitude bits resolved by one lookup
        br.skip(e & 0xFF);
        k += (e >> 8) & 15;
        if (k > Se) { br.bad = true; break; }  // corrupt stream: never write outside the block
        b[k] = int16_t(uint32_t(e >> 16) << Al);
        continue;
      }
      int rs = br.decode(h), r = rs >> 4, sz = rs & 15;
      if (sz) {
        k += r;
        int v = extend(br.get(sz), sz);
        if (k > Se) { br.bad = true; break; }  // corrupt stream
        b[k] = int16_t(uint32_t(v) << Al);
      } else if (r == 15) {
        k += 15;
      } else {
        eobrun = 1 << r;
        if (r) eobrun += int(br.get(r));
        eobrun--;
        break;
      }
    }
  }
};
// nonzero mask of a block stored in zigzag order: bit k set iff b[k] != 0
__attribute__((target("avx2,bmi,bmi2,popcnt"))) inline uint64_t nzmask(const int16_t* b) {
  const __m256i z = _mm256_setzero_si256();
  // b[0] (DC) is never read: the DC scans may be writing it concurrently. First load covers k=1..16.
  __m256i e0 = _mm256_cmpeq_epi16(_mm256_loadu_si256((const __m256i*)(b + 1)), z);
  __m256i e1 = _mm256_cmpeq_epi16(_mm256_loadu_si256((const __m256i*)(b + 16)), z);
  __m256i e2 = _mm256_cmpeq_epi16(_mm256_loadu_si256((const __m256i*)(b + 32)), z);
  __m256i e3 = _mm256_cmpeq_epi16(_mm256_loadu_si256((const __m256i*)(b + 48)), z);
  uint32_t l0 = uint32_t(_mm256_movemask_epi8(_mm256_permute4x64_epi64(_mm256_packs_epi16(e0, e0), 0xD8))) & 0xFFFF;
  uint32_t l1 = uint32_t(_mm256_movemask_epi8(_mm256_permute4x64_epi64(_mm256_packs_epi16(e1, e1), 0xD8))) & 0xFFFF;
  uint32_t hi = uint32_t(_mm256_movemask_epi8(_mm256_permute4x64_epi64(_mm256_packs_epi16(e2, e3), 0xD8)));
  return ~((uint64_t(l0) << 1) | (uint64_t(l1) << 16) | (uint64_t(hi) << 32)) & ~1ull;  // bit 0 (DC) reported as 0
}
inline uint64_t rev64(uint64_t x) {
  x = ((x >> 1) & 0x5555555555555555ull) | ((x & 0x5555555555555555ull) << 1);
  x = ((x >> 2) & 0x3333333333333333ull) | ((x & 0x3333333333333333ull) << 2);
  x = ((x >> 4) & 0x0F0F0F0F0F0F0F0Full) | ((x & 0x0F0F0F0F0F0F0F0Full) << 4);
  return __builtin_bswap64(x);
}
// Refinement: nonzero-history masks per block; correction bits are gathered into a mask with PDEP
// (in bit-reversed coefficient order so that stream order maps onto PDEP's order) and applied with AVX2.
struct ACRefine {
  int eobrun = 0;
  uint64_t corr;  // reversed domain: bit 63-k set => coefficient k receives a 1 correction bit
  // read one correction bit for each set bit of cmr (reversed domain; highest set bit = first in stream)
  __attribute__((target("avx2,bmi,bmi2,popcnt"))) inline void correct(BitReader& br, uint64_t cmr) {
    int n = __builtin_popcountll(cmr);
    if (n == 0) return;
    if (n > 32) {  // first 32 coefficients = top 32 set bits
      uint64_t top = _pdep_u64(~0ull << (n - 32), cmr);
      br.fill(); corr |= _pdep_u64(br.get(32), top);
      cmr &= ~top; n -= 32;
    }
    br.fill(); corr |= _pdep_u64(br.get(n), cmr);
  }
  __attribute__((target("avx2,bmi,bmi2,popcnt"))) static inline void apply(int16_t* b, uint64_t corr, int p1) {
    const __m256i bitc = _mm256_setr_epi16(-32768, 1 << 14, 1 << 13, 1 << 12, 1 << 11, 1 << 10, 1 << 9, 1 << 8, 1 << 7, 1 << 6, 1 << 5, 1 << 4, 1 << 3, 1 << 2, 1 << 1, 1);
    const __m256i vp1 = _mm256_set1_epi16(int16_t(p1)), one = _mm256_set1_epi16(1), z = _mm256_setzero_si256();
    // lanes 0..15 scalar: a vector store would also write b[0], which the concurrent DC scans own (data race)
    for (uint64_t w = corr >> 48; w; w &= w - 1) {
      int k = 63 - (48 + __builtin_ctzll(w));
      int c = b[k], sgn = c >> 31;
      if ((c & p1) == 0) b[k] = int16_t(c + ((p1 ^ sgn) - sgn));
    }
    for (int q = 1; q < 4; q++) {
      int w = int((corr >> (48 - 16 * q)) & 0xFFFF);
      if (!w) continue;
      __m256i m = _mm256_cmpeq_epi16(_mm256_and_si256(_mm256_set1_epi16(int16_t(w)), bitc), bitc);
      __m256i v = _mm256_loadu_si256((__m256i*)(b + 16 * q));
      m = _mm256_and_si256(m, _mm256_cmpeq_epi16(_mm256_and_si256(v, vp1), z));  // only if bit Al still clear
      __m256i add = _mm256_sign_epi16(vp1, _mm256_or_si256(v, one));            // v>=0: +p1, v<0: -p1 (v!=0 here)
      v = _mm256_add_epi16(v, _mm256_and_si256(m, add));
      _mm256_storeu_si256((__m256i*)(b + 16 * q), v);
    }
  }
  __attribute__((target("avx2,bmi,bmi2,popcnt"))) inline void block(BitReader& br, const Scan& s, int, int16_t* b) {
    const Huff& h = s.ac[s.ta[0]];
    const int Se = s.Se;
    const int p1 = 1 << s.Al, m1 = -(1 << s.Al);
    const uint64_t range = (Se == 63 ? ~0ull : ((1ull << (Se + 1)) - 1)) & ~((1ull << s.Ss) - 1);
    const uint64_t nz = nzmask(b) & range;
    const uint64_t nzr = rev64(nz);
    corr = 0;
    int k = s.Ss;
    if (eobrun == 0) {
      while (k <= Se) {
        br.fill();
        int r, val = 0;
        int32_t e = h.fac[br.peek(Huff::FB)];
        if (e & 0xFF) {  // (run, size 1) code + sign bit in one lookup; value is +-1
          br.skip(e & 0xFF);
          r = (e >> 8) & 15;
          val = (e >> 16) > 0 ? p1 : m1;
        } else {
          int rs = br.decode(h), sz = rs & 15;
          r = rs >> 4;
          if (sz) {
            val = br.get(1) ? p1 : m1;
          } else if (r != 15) {
            eobrun = 1 << r;
            if (r) eobrun += int(br.get(r));
            break;
          }
        }
        uint64_t zm = ~nz & range & (~0ull << k);
        uint64_t t = _pdep_u64(1ull << r, zm);  // (r+1)-th zero-history coefficient at/after k
        int pos = t ? __builtin_ctzll(t) : 64;
        // nonzero coefficients in [k, pos) -> reversed positions (63-pos, 63-k]
        uint64_t rmask = (~0ull >> k) & (pos == 64 ? ~0ull : ~(~0ull >> pos));
        correct(br, nzr & rmask);
        if (val && pos <= Se) b[pos] = int16_t(val);
        else if (val) br.bad = true;  // a new coefficient past the band: corrupt stream
        k = pos + 1;
      }
    }
    if (eobrun > 0) {
      if (k <= Se) correct(br, nzr & (~0ull >> k));
      eobrun--;
    }
    if (corr) apply(b, corr, p1);
  }
};

template <class Dec>
__attribute__((target("avx2,bmi,bmi2,popcnt"))) inline void run_scan(const Ctx& cx, int si) {
  const Frame& F = *cx.F;
  const Scan& s = F.scans[si];
  Progress& P = cx.P[si];
  std::vector<uint8_t> ub(s.seglen + 32);
  size_t un = unstuff(s.seg, s.seglen, ub.data());
  BitReader br(ub.data(), un);
  Dec dec;
  int need[4] = {0, 0, 0, 0};
  if (s.ncomp == 1) {
    int c = s.ci[0];
    const Comp& C = F.comp[c];
    int16_t* base = cx.K->c[c];
    for (int by = 0; by < C.hb; by++) {
      need[c] = by + 1;
      wait_rows(cx, s, need);
      int16_t* row = base + size_t(by) * C.bw * 64;
      for (int bx = 0; bx < C.wb; bx++) dec.block(br, s, 0, row + bx * 64);
      P.rows[c].store(by + 1, std::memory_order_release);
      P.rows[c].notify_all();
    }
    if (C.bh > C.hb) { P.rows[c].store(C.bh, std::memory_order_release); P.rows[c].notify_all(); }
  } else {
    for (int my = 0; my < F.mcuy; my++) {
      for (int a = 0; a < s.ncomp; a++) need[s.ci[a]] = (my + 1) * F.comp[s.ci[a]].V;
      wait_rows(cx, s, need);
      for (int mx = 0; mx < F.mcux; mx++)
        for (int a = 0; a < s.ncomp; a++) {
          const Comp& C = F.comp[s.ci[a]];
          int16_t* base = cx.K->c[s.ci[a]];
          for (int v = 0; v < C.V; v++)
            for (int h = 0; h < C.H; h++)
              dec.block(br, s, a, base + (size_t(my * C.V + v) * C.bw + mx * C.H + h) * 64);
        }
      for (int a = 0; a < s.ncomp; a++) {
        int c = s.ci[a];
        P.rows[c].store((my + 1) * F.comp[c].V, std::memory_order_release);
        P.rows[c].notify_all();
      }
    }
  }
  P.done.store(1, std::memory_order_release);
  if (br.bad || br.overran()) throw std::runtime_error("damaged scan");
}

inline void decode_scan(const Ctx& cx, int si) {
  const Scan& s = cx.F->scans[si];
  if (s.Ss == 0) { if (s.Ah == 0) run_scan<DCFirst>(cx, si); else run_scan<DCRefine>(cx, si); }
  else { if (s.Ah == 0) run_scan<ACFirst>(cx, si); else run_scan<ACRefine>(cx, si); }
}

// The order workers take the scans in: the longest chain of scans (in bytes) that waits on a scan
// first; it keeps every scan after the scans it depends on, since every weight is positive.
inline std::vector<int> scan_order(const Frame& F) {
  const int ns = (int)F.scans.size();
  std::vector<double> chain(ns, 0);
  for (int i = ns - 1; i >= 0; i--) {
    double best = 0;
    for (int j = i + 1; j < ns; j++)
      for (int d : F.scans[j].deps) if (d == i) best = std::max(best, chain[j]);
    chain[i] = best + double(F.scans[i].seglen) + 1;
  }
  std::vector<int> order(ns);
  for (int i = 0; i < ns; i++) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return chain[a] > chain[b]; });
  return order;
}

}  // namespace pdec
