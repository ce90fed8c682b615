// The canvas text that the core's drawings measure and raster, shared by
// the player's page and the studio's: the document's faces mapped to the
// browser's, the cell heights as Windows reads them, and each text's
// coverage written into the core's memory (HEAPU8 at the time of the call:
// it moves when the memory grows). labCanvasText() gives the two labHost
// functions.
// eslint-disable-next-line no-unused-vars
function labCanvasText() {
  'use strict';

  const textCanvas = document.createElement('canvas');
  const textCtx = textCanvas.getContext('2d', { willReadFrequently: true });
  const fonts = new Map();
  const kLatin = '"Liberation Sans", Arial, "Nimbus Sans", Helvetica, Roboto, "DejaVu Sans"';
  const kCjk = '"Microsoft YaHei", "PingFang SC", "Hiragino Sans GB", "Noto Sans CJK SC", "Noto Sans SC", ' +
    '"Source Han Sans SC", "WenQuanYi Micro Hei", SimHei, "Droid Sans Fallback", sans-serif';
  const kSongNames = ['宋体', '新宋体', 'simsun', 'nsimsun'];
  const kSerifNames = ['times new roman', 'ms serif', 'times'];
  const kMonoNames = ['courier new', 'courier', 'fixedsys', 'terminal'];

  // The document's faces are Windows faces: each maps to the same face where
  // it exists and to faces of its kind elsewhere, always ending with Chinese
  // faces so that no caption shows boxes.
  function families(face) {
    const key = face.trim().toLowerCase();
    const quoted = '"' + face.replace(/["\\]/g, '') + '"';
    if (kSongNames.includes(key)) return 'SimSun, NSimSun, "Songti SC", STSong, ' + kLatin + ', ' + kCjk;
    if (kSerifNames.includes(key)) return quoted + ', "Times New Roman", "Liberation Serif", "Nimbus Roman", "DejaVu Serif", ' + kCjk;
    if (kMonoNames.includes(key)) return '"Courier New", "Liberation Mono", "Nimbus Mono PS", "DejaVu Sans Mono", ' + kCjk;
    return (face.trim() ? quoted + ', ' : '') + kLatin + ', ' + kCjk;
  }

  function cssFont(fam, px, style) {
    return (style & 2 ? 'italic ' : '') + (style & 1 ? 'bold ' : '') + px + 'px ' + fam;
  }
  function cellOf(css) {
    textCtx.font = css;
    const m = textCtx.measureText('Hg国');
    const ascent = Math.round(m.fontBoundingBoxAscent);
    return { ascent, height: ascent + Math.round(m.fontBoundingBoxDescent) };
  }
  // A height below zero is the character height, above zero the cell
  // height, zero the default; as Windows reads a font's height.
  function font(face, height, style) {
    const key = face + '\u0000' + height + '\u0000' + style;
    let f = fonts.get(key);
    if (f) return f;
    const fam = families(face);
    let h = height === 0 ? -11 : height;
    let px = Math.abs(h);
    if (h > 0) {
      const cell = cellOf(cssFont(fam, h, style)).height;
      if (cell > 0 && cell !== h) px = Math.max(1, Math.floor((h * h + Math.floor(cell / 2)) / cell));
    }
    const css = cssFont(fam, px, style);
    f = Object.assign({ css, style }, cellOf(css));
    fonts.set(key, f);
    return f;
  }
  // The drawings ask for the same few texts on every frame: sizes and
  // glyphs are kept, the least recently used going first.
  const kKept = 512;
  const measured = new Map();
  const rastered = new Map();
  function keep(map, key, value) {
    map.delete(key);
    map.set(key, value);
    if (map.size > kKept) map.delete(map.keys().next().value);
    return value;
  }
  function measureText(face, height, style, text) {
    const key = face + '\u0000' + height + '\u0000' + style + '\u0000' + text;
    const known = measured.get(key);
    if (known) return keep(measured, key, known);
    const f = font(face, height, style);
    textCtx.font = f.css;
    return keep(measured, key, [text ? Math.round(textCtx.measureText(text).width) : 0, f.height, f.ascent]);
  }
  function rasterText(face, height, style, text, w, h, pad, ptr) {
    const key = face + '\u0000' + height + '\u0000' + style + '\u0000' + text + '\u0000' + pad;
    let coverage = rastered.get(key);
    if (!coverage) coverage = rasterize(face, height, style, text, w, h, pad);
    keep(rastered, key, coverage);
    HEAPU8.set(coverage, ptr);
  }
  function rasterize(face, height, style, text, w, h, pad) {
    const f = font(face, height, style);
    const bw = w + 2 * pad;
    const bh = h + 2 * pad;
    if (textCanvas.width < bw || textCanvas.height < bh) {
      textCanvas.width = Math.max(textCanvas.width, bw);
      textCanvas.height = Math.max(textCanvas.height, bh);
    }
    textCtx.clearRect(0, 0, bw, bh);
    textCtx.font = f.css;
    textCtx.fillStyle = '#000';
    textCtx.textBaseline = 'alphabetic';
    const base = pad + f.ascent;
    textCtx.fillText(text, pad, base);
    const lineH = Math.max(1, Math.round(h / 14));
    if (style & 4) textCtx.fillRect(pad, base + 1, w, lineH);
    if (style & 8) textCtx.fillRect(pad, base - Math.round(f.ascent / 3), w, lineH);
    const data = textCtx.getImageData(0, 0, bw, bh).data;
    const coverage = new Uint8Array(bw * bh);
    for (let i = 0, n = bw * bh; i < n; ++i) coverage[i] = data[i * 4 + 3];
    return coverage;
  }

  return { measureText, rasterText };
}
