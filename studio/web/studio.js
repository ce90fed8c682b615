// The studio page: shows the canvas the core draws and forwards the
// teacher's gestures and keys to it (the exported st_* functions). Where
// things go, what they link to and which values are good is the core's.
(function () {
  'use strict';

  const $ = (id) => document.getElementById(id);
  const canvas = $('st-canvas');
  const ctx = canvas.getContext('2d');
  const overlay = $('st-overlay');
  const octx = overlay.getContext('2d');
  const kStore = 'labstudio.scene';
  const kStoreName = 'labstudio.name';
  const kStoreModified = 'labstudio.modified';
  const kGrid = 10;

  let started = false;
  let fileName = 'untitled.json';
  let selection = [];      // [{code, slot, box}]
  let links = [];          // [[from, to]] of the selection
  let snap = [];           // what the held object would drop into
  let findings = [];       // what labkit check finds, by object
  let band = null;         // [x0, y0, x1, y1] while a rubber band is drawn
  let held = false;        // a press grasped something
  let playing = false;
  let timer = 0;
  let message = '';
  let readyResolve;
  const ready = new Promise((r) => { readyResolve = r; });

  const call = (name, ret, types, args) => Module.ccall(name, ret, types || [], args || []);
  const str = (name, types, args) => call(name, 'string', types, args);

  // --- text: the canvas text the core's drawings measure and raster ---------
  // (the player's page's, shared)

  const { measureText, rasterText } = labCanvasText();

  // --- the view -------------------------------------------------------------

  function show() {
    const w = call('st_canvas_width', 'number');
    const h = call('st_canvas_height', 'number');
    const ptr = call('st_canvas', 'number');
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = overlay.width = w;
      canvas.height = overlay.height = h;
    }
    ctx.putImageData(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, ptr, w * h * 4), w, h), 0, 0);
    drawOverlay();
  }

  function drawOverlay() {
    const w = overlay.width;
    const h = overlay.height;
    octx.clearRect(0, 0, w, h);
    if (!playing && $('st-grid').checked) {
      octx.fillStyle = 'rgba(0, 80, 200, 0.18)';
      for (let y = 0; y < h; y += kGrid) for (let x = 0; x < w; x += kGrid) octx.fillRect(x, y, 1, 1);
    }
    if (playing) return;
    octx.lineWidth = 1;
    octx.setLineDash([4, 3]);
    octx.strokeStyle = '#0060ff';
    for (const o of selection) {
      const [l, t, r, b] = o.box;
      octx.strokeRect(l - 2.5, t - 2.5, r - l + 5, b - t + 5);
    }
    octx.setLineDash([]);
    // The links of the selection as lines between the objects' centres.
    const centre = (o) => [(o.box[0] + o.box[2]) / 2, (o.box[1] + o.box[3]) / 2];
    octx.strokeStyle = '#00a040';
    octx.lineWidth = 2;
    for (const [a, b] of links) {
      const [ax, ay] = centre(a);
      const [bx, by] = centre(b);
      octx.beginPath();
      octx.moveTo(ax, ay);
      octx.lineTo(bx, by);
      octx.stroke();
      octx.fillStyle = '#00a040';
      octx.fillRect(bx - 3, by - 3, 6, 6);
    }
    octx.lineWidth = 1;
    // The checks' findings beside the objects they name.
    const marked = new Set();
    for (const f of findings) {
      if (!f.code) continue;
      const key = f.code + ':' + f.slot;
      const error = findings.some((g) => g.code === f.code && g.slot === f.slot && g.error);
      if (marked.has(key)) continue;
      marked.add(key);
      const x = Math.min(f.box[2], overlay.width - 9);
      const y = Math.max(f.box[1], 9);
      octx.fillStyle = error ? '#c00000' : '#e09000';
      octx.beginPath();
      octx.arc(x, y, 8, 0, 2 * Math.PI);
      octx.fill();
      octx.fillStyle = '#fff';
      octx.font = 'bold 12px sans-serif';
      octx.textAlign = 'center';
      octx.textBaseline = 'middle';
      octx.fillText('!', x, y + 1);
    }
    // The target a held object snaps to.
    for (const o of snap) {
      const [l, t, r, b] = o.box;
      octx.fillStyle = 'rgba(255, 150, 0, 0.15)';
      octx.fillRect(l, t, r - l, b - t);
      octx.strokeStyle = '#ff8000';
      octx.lineWidth = 2;
      octx.strokeRect(l + 1, t + 1, r - l - 2, b - t - 2);
      octx.lineWidth = 1;
    }
    if (band) {
      const [x0, y0, x1, y1] = band;
      octx.fillStyle = 'rgba(0, 96, 255, 0.1)';
      octx.strokeStyle = '#0060ff';
      octx.fillRect(Math.min(x0, x1), Math.min(y0, y1), Math.abs(x1 - x0), Math.abs(y1 - y0));
      octx.strokeRect(Math.min(x0, x1) + 0.5, Math.min(y0, y1) + 0.5, Math.abs(x1 - x0), Math.abs(y1 - y0));
    }
  }

  function refresh() {
    selection = JSON.parse(str('st_selection'));
    links = playing ? [] : JSON.parse(str('st_links'));
    findings = playing ? [] : JSON.parse(str('st_findings'));
    snap = [];
    show();
    inspect();
    title();
    store();
    $('st-undo').disabled = playing;
    $('st-redo').disabled = playing;
  }

  function modified() { return call('st_modified', 'number') === 1; }

  function title() {
    document.title = (modified() ? '● ' : '') + fileName + ' — Studio';
    $('st-info').textContent = call('st_width', 'number') + ' × ' + call('st_height', 'number') +
      (playing ? ' · playing' : '');
  }

  // Nothing is lost on reload: the open scene is kept in the browser.
  function store() {
    try {
      localStorage.setItem(kStore, str('st_save'));
      localStorage.setItem(kStoreName, fileName);
      localStorage.setItem(kStoreModified, modified() ? '1' : '0');
    } catch (e) { /* storage full or off: the scene stays open */ }
  }

  // --- the inspector ----------------------------------------------------------

  const kinds = new Map();

  function listFindings() {
    const list = $('st-findings');
    list.textContent = '';
    const mine = (f) => selection.some((o) => o.code === f.code && o.slot === f.slot);
    const sorted = findings.slice().sort((a, b) => (mine(b) ? 1 : 0) - (mine(a) ? 1 : 0));
    for (const f of sorted) {
      const row = document.createElement('div');
      row.textContent = f.message;
      if (f.error) row.classList.add('error');
      if (mine(f)) row.classList.add('mine');
      if (f.code) row.addEventListener('click', () => { selectList([{ code: f.code, slot: f.slot }]); refresh(); });
      list.appendChild(row);
    }
    if (!findings.length) list.textContent = 'nothing';
  }

  function inspect() {
    listFindings();
    const box = $('st-fields');
    box.textContent = '';
    $('st-message').textContent = message;
    if (selection.length !== 1) {
      $('st-what').textContent = selection.length ? selection.length + ' objects selected' : 'Nothing selected';
      return;
    }
    const o = selection[0];
    $('st-what').textContent = (kinds.get(o.code) || 'object') + ' ' + o.slot;
    const fields = JSON.parse(str('st_fields', ['number', 'number'], [o.code, o.slot]));
    const fold = (title) => {
      const d = document.createElement('details');
      const s = document.createElement('summary');
      s.textContent = title;
      d.appendChild(s);
      return d;
    };
    const folded = fold('recomputed by the model');
    const unused = fold('stored, not used');
    for (const f of fields) {
      const row = document.createElement('div');
      const label = document.createElement('label');
      label.textContent = f.name;
      const input = f.type === 'lines' ? document.createElement('textarea') : document.createElement('input');
      input.value = f.value;
      input.dataset.field = f.name;
      if (f.type === 'array' || f.type === 'records') input.readOnly = true;
      const meaning = document.createElement('div');
      meaning.className = 'meaning';
      meaning.textContent = f.meaning + (f.default !== '' ? ' (default ' + f.default + ')' : '');
      input.addEventListener('change', () => setField(o, f.name, input.value, input));
      row.append(label, input, meaning);
      // A text's style bits as boxes: bold, italic, underline, strike-out.
      if (o.code === 1000 && f.name === 'fontStyle') {
        const style = Number(f.value) || 0;
        ['bold', 'italic', 'underline', 'strike-out'].forEach((name, bit) => {
          const box = document.createElement('label');
          const tick = document.createElement('input');
          tick.type = 'checkbox';
          tick.checked = (style >> bit & 1) === 1;
          tick.dataset.style = name;
          tick.style.width = 'auto';
          tick.addEventListener('change', () => setField(o, 'fontStyle', String(style ^ (1 << bit)), input));
          box.append(tick, ' ' + name);
          box.style.display = 'inline';
          box.style.fontWeight = 'normal';
          box.style.marginRight = '8px';
          row.appendChild(box);
        });
      }
      (f.recomputed ? folded : f.unused ? unused : box).appendChild(row);
    }
    if (folded.childElementCount > 1) box.appendChild(folded);
    if (unused.childElementCount > 1) box.appendChild(unused);
  }

  // The value as the teacher typed it: taken, or refused with the reader's
  // message and nothing changed.
  function setField(o, name, text, input) {
    const why = str('st_set_field', ['number', 'number', 'string', 'string'], [o.code, o.slot, name, text]);
    message = why;
    if (why) {
      $('st-message').textContent = why;
      if (input) input.classList.add('bad');
      return why;
    }
    refresh();
    return '';
  }

  // --- gestures -------------------------------------------------------------

  function point(e) {
    const r = overlay.getBoundingClientRect();
    return [Math.floor(e.clientX - r.left), Math.floor(e.clientY - r.top)];
  }

  function selectList(list) {
    const ptr = Module._malloc(8 * Math.max(1, list.length));
    list.forEach((o, i) => { HEAP32[(ptr >> 2) + 2 * i] = o.code; HEAP32[(ptr >> 2) + 2 * i + 1] = o.slot; });
    call('st_select', null, ['number', 'number'], [ptr, list.length]);
    Module._free(ptr);
  }

  overlay.addEventListener('pointerdown', (e) => {
    if (!started) return;
    const [x, y] = point(e);
    overlay.setPointerCapture(e.pointerId);
    if (playing) {
      call('st_pupil_mouse', null, ['number', 'number', 'number'], [0, x, y]);
      show();
      return;
    }
    message = '';
    const hit = JSON.parse(str('st_hit', ['number', 'number'], [x, y]));
    if (e.shiftKey) {
      // Shift-click adds to the selection or takes out of it.
      const list = selection.map((o) => ({ code: o.code, slot: o.slot }));
      if (hit.length) {
        const at = list.findIndex((o) => o.code === hit[0].code && o.slot === hit[0].slot);
        if (at >= 0) list.splice(at, 1); else list.push(hit[0]);
        selectList(list);
        refresh();
        return;
      }
    }
    if (hit.length) {
      held = call('st_press', 'number', ['number', 'number'], [x, y]) === 1;
      refresh();
      return;
    }
    band = [x, y, x, y];
    drawOverlay();
  });

  overlay.addEventListener('pointermove', (e) => {
    const [x, y] = point(e);
    $('st-xy').textContent = 'x ' + x + ', y ' + y;
    if (!started) return;
    if (playing) {
      if (e.buttons & 1) { call('st_pupil_mouse', null, ['number', 'number', 'number'], [1, x, y]); show(); }
      return;
    }
    if (carrying) {
      // Carried from the palette: where it would go, outlined.
      snap = JSON.parse(str('st_place_target', ['string', 'number', 'number'], [carrying, x, y]));
      drawOverlay();
      return;
    }
    if (held) {
      call('st_drag', null, ['number', 'number'], [x, y]);
      selection = JSON.parse(str('st_selection'));
      snap = JSON.parse(str('st_snap'));
      show();
    } else if (band) {
      band[2] = x;
      band[3] = y;
      drawOverlay();
    }
  });

  overlay.addEventListener('pointerup', (e) => {
    if (!started) return;
    const [x, y] = point(e);
    if (playing) {
      call('st_pupil_mouse', null, ['number', 'number', 'number'], [2, x, y]);
      show();
      return;
    }
    if (held) {
      held = false;
      call('st_release');
      refresh();
      return;
    }
    if (band) {
      const [x0, y0] = band;
      band = null;
      const found = JSON.parse(str('st_band', ['number', 'number', 'number', 'number'],
        [Math.min(x0, x), Math.min(y0, y), Math.max(x0, x) + 1, Math.max(y0, y) + 1]));
      const list = e.shiftKey ? selection.map((o) => ({ code: o.code, slot: o.slot })) : [];
      for (const o of found) if (!list.some((p) => p.code === o.code && p.slot === o.slot)) list.push(o);
      selectList(list);
      refresh();
    }
  });
  overlay.addEventListener('pointerleave', () => { $('st-xy').textContent = 'x —, y —'; });

  // The palette: drag an item onto the scene to place it there.
  let carrying = null;  // the palette key carried onto the scene
  function buildPalette() {
    const box = $('st-palette');
    for (const p of JSON.parse(str('st_palette'))) {
      kinds.set(p.code, p.what);
      const item = document.createElement('div');
      item.className = 'item';
      item.textContent = p.what;
      item.dataset.key = p.key;
      item.addEventListener('pointerdown', (e) => { carrying = p.key; e.preventDefault(); });
      box.appendChild(item);
    }
  }
  document.addEventListener('pointerup', (e) => {
    if (!carrying) return;
    const key = carrying;
    carrying = null;
    const r = overlay.getBoundingClientRect();
    if (e.clientX < r.left || e.clientY < r.top || e.clientX >= r.right || e.clientY >= r.bottom) return;
    place(key, Math.floor(e.clientX - r.left), Math.floor(e.clientY - r.top));
  });

  // A picture is placed from a BMP or PNG file the teacher picks.
  async function placePicture(key, x, y, bytes) {
    if (playing) return 'playing';
    if (isPng(bytes)) await handPng(bytes);
    const ptr = Module._malloc(Math.max(1, bytes.length));
    HEAPU8.set(bytes, ptr);
    const why = str('st_place_picture', ['string', 'number', 'number', 'number', 'number'], [key, x, y, ptr, bytes.length]);
    Module._free(ptr);
    call('st_forget_pngs');
    message = why;
    refresh();
    return why;
  }
  function pickPicture(key, x, y) {
    const input = document.createElement('input');
    input.type = 'file';
    input.accept = '.bmp,.png,image/bmp,image/png';
    input.addEventListener('change', () => {
      const f = input.files[0];
      if (f) f.arrayBuffer().then((b) => placePicture(key, x, y, new Uint8Array(b)));
    });
    input.click();
  }

  function place(key, x, y) {
    if (playing) return 'playing';
    if (key === 'stillPictures' || key === 'movingPictures') {
      pickPicture(key, x, y);
      return '';
    }
    const why = str('st_place', ['string', 'number', 'number'], [key, x, y]);
    message = why;
    refresh();
    return why;
  }

  // --- keys -----------------------------------------------------------------

  document.addEventListener('keydown', (e) => {
    if (!started || playing) return;
    const t = e.target;
    if (t && (t.tagName === 'INPUT' || t.tagName === 'TEXTAREA' || t.tagName === 'SELECT')) return;
    const ctrl = e.ctrlKey || e.metaKey;
    const step = e.shiftKey ? 10 : 1;
    const arrows = { ArrowLeft: [-step, 0], ArrowRight: [step, 0], ArrowUp: [0, -step], ArrowDown: [0, step] };
    let done = true;
    if (e.key === 'Delete' || e.key === 'Backspace') call('st_delete');
    else if (ctrl && (e.key === 'd' || e.key === 'D')) call('st_duplicate');
    else if (ctrl && !e.shiftKey && (e.key === 'z' || e.key === 'Z')) call('st_undo');
    else if (ctrl && (e.key === 'y' || e.key === 'Y' || (e.shiftKey && (e.key === 'z' || e.key === 'Z')))) call('st_redo');
    else if (ctrl && (e.key === 's' || e.key === 'S')) save();
    else if (arrows[e.key]) call('st_nudge', null, ['number', 'number'], arrows[e.key]);
    else done = false;
    if (done) {
      e.preventDefault();
      message = '';
      refresh();
    }
  });

  // --- files ----------------------------------------------------------------

  function discardOk() {
    return !modified() || window.confirm('The scene has unsaved changes. Discard them?');
  }

  function download(name, data, type) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([data], { type }));
    a.download = name;
    document.body.appendChild(a);
    a.click();
    setTimeout(() => { URL.revokeObjectURL(a.href); a.remove(); }, 0);
  }

  function save() {
    const json = str('st_save');
    download(fileName, json, 'application/json');
    call('st_mark_saved');
    refresh();
    return json;
  }

  // The reader cannot wait for the browser's decoder, so the PNG pictures of
  // a scene are decoded first and their pixels handed to the core, which
  // converts them as labkit does.
  function base64Bytes(text) {
    try {
      const raw = atob(text.replace(/\\\//g, '/').replace(/\s+/g, ''));
      const bytes = new Uint8Array(raw.length);
      for (let i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
      return bytes;
    } catch (e) {
      return null;
    }
  }
  const kPngSignature = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
  // The browser reads a 16-bit PNG at 8 bits by dropping each sample's low
  // byte, where labkit rounds: such a file's samples are inflated by the
  // browser and unfiltered here, then premultiplied and rounded to 8 bits as
  // labkit does (it flattens such a picture from 8-bit premultiplied pixels).
  async function decodePng16(bytes) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.length);
    const idat = [];
    let w = 0, h = 0, depth = 0, type = -1, interlace = 0, trns = null;
    for (let at = 8; at + 12 <= bytes.length;) {
      const n = view.getUint32(at);
      const t = String.fromCharCode(...bytes.subarray(at + 4, at + 8));
      const d = bytes.subarray(at + 8, at + 8 + n);
      if (t === 'IHDR' && n >= 13) {
        w = view.getUint32(at + 8);
        h = view.getUint32(at + 12);
        [depth, type] = [d[8], d[9]];
        interlace = d[12];
      } else if (t === 'IDAT') idat.push(d);
      else if (t === 'tRNS') trns = d;
      else if (t === 'IEND') break;
      at += 12 + n;
    }
    const channels = { 0: 1, 2: 3, 4: 2, 6: 4 }[type];
    if (depth !== 16 || !channels) return undefined;  // the browser reads it as labkit does
    if (w * h > (1 << 24)) return null;  // larger than the player takes
    const inflated = new Blob(idat).stream().pipeThrough(new DecompressionStream('deflate'));
    const data = new Uint8Array(await new Response(inflated).arrayBuffer());
    const bpp = channels * 2;
    const rgba = new Uint8ClampedArray(w * h * 4);
    const eight = (v) => (v + 128 - ((v + 128) >> 8)) >> 8;  // v / 257, rounded
    // Premultiplied at 16 bits, rounded as labkit rounds (v / 65535; past 2^31).
    const times = (v, a) => { const t = v * a; return Math.floor((t + Math.floor(t / 65536) + 32768) / 65536); };
    const sample = (line, x, c) => (line[x * bpp + 2 * c] << 8) | line[x * bpp + 2 * c + 1];
    const key = (c) => (trns[2 * c] << 8) | trns[2 * c + 1];
    const passes = interlace ? [[0, 0, 8, 8], [4, 0, 8, 8], [0, 4, 4, 8], [2, 0, 4, 4], [0, 2, 2, 4], [1, 0, 2, 2], [0, 1, 1, 2]]
      : [[0, 0, 1, 1]];
    let pos = 0;
    for (const [x0, y0, dx, dy] of passes) {
      const pw = Math.ceil((w - x0) / dx);
      const ph = Math.ceil((h - y0) / dy);
      if (pw <= 0 || ph <= 0) continue;
      const stride = pw * bpp;
      let prev = new Uint8Array(stride);
      for (let y = 0; y < ph; ++y, pos += 1 + stride) {
        if (pos + 1 + stride > data.length) return null;
        const filter = data[pos];
        const line = data.slice(pos + 1, pos + 1 + stride);
        for (let i = 0; i < stride; ++i) {
          const a = i >= bpp ? line[i - bpp] : 0;
          const b = prev[i];
          const c = i >= bpp ? prev[i - bpp] : 0;
          if (filter === 1) line[i] += a;
          else if (filter === 2) line[i] += b;
          else if (filter === 3) line[i] += (a + b) >> 1;
          else if (filter === 4) {
            const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
            line[i] += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          } else if (filter !== 0) return null;
        }
        for (let x = 0; x < pw; ++x) {
          const grey = type === 0 || type === 4;
          const s = [sample(line, x, 0), sample(line, x, grey ? 0 : 1), sample(line, x, grey ? 0 : 2)];
          let alpha = type === 4 ? sample(line, x, 1) : type === 6 ? sample(line, x, 3) : 65535;
          if (trns && type === 0 && trns.length >= 2 && s[0] === key(0)) alpha = 0;
          if (trns && type === 2 && trns.length >= 6 && s.every((v, k) => v === key(k))) alpha = 0;
          const o = ((y0 + y * dy) * w + x0 + x * dx) * 4;
          [rgba[o], rgba[o + 1], rgba[o + 2], rgba[o + 3]] = [eight(times(s[0], alpha)), eight(times(s[1], alpha)), eight(times(s[2], alpha)), eight(alpha)];
        }
        prev = line;
      }
    }
    return { width: w, height: h, data: rgba, premultiplied: true };
  }
  async function decodePng(bytes) {
    try {
      // The browser decides whether the file reads at all.
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
        { premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
      const wide = await decodePng16(bytes);
      if (wide !== undefined) {
        bitmap.close();
        return wide;
      }
      const c = document.createElement('canvas');
      c.width = bitmap.width;
      c.height = bitmap.height;
      const cx = c.getContext('2d', { willReadFrequently: true });
      cx.drawImage(bitmap, 0, 0);
      bitmap.close();
      const img = cx.getImageData(0, 0, c.width, c.height);
      return { width: img.width, height: img.height, data: img.data, premultiplied: false };
    } catch (e) {
      return null;  // the core says that the browser could not read it
    }
  }
  const isPng = (bytes) => bytes.length >= 8 && kPngSignature.every((b, i) => bytes[i] === b);
  async function handPng(bytes) {
    const img = await decodePng(bytes);
    if (!img) return;
    const file = Module._malloc(bytes.length);
    const rgba = Module._malloc(Math.max(1, img.data.length));
    HEAPU8.set(bytes, file);
    HEAPU8.set(img.data, rgba);
    call('st_decoded_png', null, ['number', 'number', 'number', 'number', 'number', 'number'],
      [file, bytes.length, img.width, img.height, rgba, img.premultiplied ? 1 : 0]);
    Module._free(rgba);
    Module._free(file);
  }
  async function decodePngs(text) {
    for (const m of text.matchAll(/"data:[^";,]*;base64,([^"]*)"/g)) {
      const bytes = base64Bytes(m[1]);
      if (bytes && isPng(bytes)) await handPng(bytes);
    }
  }
  async function openScene(text, name) {
    await decodePngs(text);
    try {
      return openText(text, name);
    } finally {
      call('st_forget_pngs');
    }
  }

  function openText(text, name) {
    const out = Module._malloc(4);
    const messages = JSON.parse(call('st_open', 'string', ['string', 'number'], [text, out]));
    const ok = HEAP32[out >> 2] === 1;
    Module._free(out);
    message = messages.join('\n');
    if (ok && name) fileName = name;
    refresh();
    return { ok, messages };
  }

  function openExperiment(bytes, name) {
    const ptr = Module._malloc(Math.max(1, bytes.length));
    HEAPU8.set(bytes, ptr);
    const out = Module._malloc(4);
    const messages = JSON.parse(call('st_open_experiment', 'string', ['number', 'number', 'number'], [ptr, bytes.length, out]));
    const ok = HEAP32[out >> 2] === 1;
    Module._free(out);
    Module._free(ptr);
    message = messages.join('\n');
    if (ok && name) fileName = name;
    refresh();
    return { ok, messages };
  }

  function newScene(w, h) {
    if (call('st_new', 'number', ['number', 'number'], [w, h]) !== 1) return false;
    fileName = 'untitled.json';
    message = '';
    refresh();
    return true;
  }

  function playerPage() {
    const text = $('lab-player-page').textContent.replace(/\s+/g, '');
    const raw = atob(text);
    const bytes = new Uint8Array(raw.length);
    for (let i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }

  // The experiment page, as `labkit pack --web` makes it.
  function exportPage() {
    const page = playerPage();
    const ptr = Module._malloc(page.length);
    HEAPU8.set(page, ptr);
    const size = Module._malloc(4);
    const out = call('st_export', 'number', ['number', 'number', 'number'], [ptr, page.length, size]);
    const n = HEAP32[size >> 2];
    Module._free(size);
    Module._free(ptr);
    if (!out) {
      message = str('st_problem');
      refresh();
      return null;
    }
    const bytes = HEAPU8.slice(out, out + n);
    download(fileName.replace(/\.json$/i, '') + '.html', bytes, 'text/html');
    return bytes;
  }

  // --- play -----------------------------------------------------------------

  function play() {
    if (!playing) {
      call('st_play');
      playing = true;
    }
    if (!timer) timer = setInterval(() => { call('st_tick'); show(); }, 50);
    $('st-play').disabled = true;
    $('st-pause').disabled = false;
    $('st-reset').disabled = false;
    refresh();
  }
  function pause() {
    if (timer) clearInterval(timer);
    timer = 0;
    $('st-play').disabled = false;
    $('st-pause').disabled = true;
  }
  function reset() {
    pause();
    call('st_stop');
    playing = false;
    $('st-reset').disabled = true;
    refresh();
  }

  // --- the bar --------------------------------------------------------------

  function wire() {
    $('st-size').addEventListener('change', () => {
      const custom = $('st-size').value === 'custom';
      $('st-width').hidden = !custom;
      $('st-height').hidden = !custom;
    });
    $('st-new').addEventListener('click', () => {
      if (!discardOk()) return;
      let w, h;
      if ($('st-size').value === 'custom') {
        w = Number($('st-width').value);
        h = Number($('st-height').value);
      } else {
        [w, h] = $('st-size').value.split('x').map(Number);
      }
      if (!newScene(w, h)) { message = 'a scene is 1 to 8192 px a side'; inspect(); }
    });
    $('st-open').addEventListener('click', () => { if (discardOk()) $('st-file').click(); });
    $('st-file').addEventListener('change', () => {
      const f = $('st-file').files[0];
      if (!f) return;
      // A scene file is text; an experiment page or player is read as bytes.
      f.arrayBuffer().then((buf) => {
        const bytes = new Uint8Array(buf);
        const head = new TextDecoder().decode(bytes.subarray(0, 4096));
        if (/^\s*\{/.test(head)) openScene(new TextDecoder().decode(bytes), f.name);
        else openExperiment(bytes, f.name.replace(/\.[^.]*$/, '') + '.json');
      });
      $('st-file').value = '';
    });
    $('st-save').addEventListener('click', save);
    $('st-export').addEventListener('click', exportPage);
    $('st-undo').addEventListener('click', () => { call('st_undo'); refresh(); });
    $('st-redo').addEventListener('click', () => { call('st_redo'); refresh(); });
    $('st-delete').addEventListener('click', () => { call('st_delete'); refresh(); });
    $('st-duplicate').addEventListener('click', () => { call('st_duplicate'); refresh(); });
    $('st-play').addEventListener('click', play);
    $('st-pause').addEventListener('click', pause);
    $('st-reset').addEventListener('click', reset);
    $('st-grid').addEventListener('change', drawOverlay);
    window.addEventListener('beforeunload', (e) => {
      if (started && modified()) { e.preventDefault(); e.returnValue = ''; }
    });
  }

  // --- start-up -------------------------------------------------------------

  window.Module = {
    labHost: {
      measureText, rasterText,
      textBox: () => {},
      message: () => {}, playSound: () => {}, popupMenu: () => {}, submarineDialog: () => {}, exit: () => {},
      present: () => {},
    },
    print: (t) => console.log(t),
    printErr: (t) => console.error(t),
    onRuntimeInitialized: () => {
      call('st_start');
      started = true;
      buildPalette();
      wire();
      // The scene of the last visit, as it was left.
      let stored = null;
      try { stored = localStorage.getItem(kStore); } catch (e) { stored = null; }
      if (stored) {
        // Unsaved when it was kept, it stays unsaved (read before the open
        // keeps the scene again).
        const unsaved = localStorage.getItem(kStoreModified) === '1';
        const r = openText(stored, localStorage.getItem(kStoreName) || 'untitled.json');
        if (r.ok && unsaved) call('st_mark_unsaved');
      }
      refresh();
      readyResolve();
    },
  };

  // The handle for tests.
  window.labstudio = {
    ready,
    place: (key, x, y) => place(key, x, y),
    select: (list) => { selectList(list); refresh(); },
    selection: () => selection.map((o) => ({ code: o.code, slot: o.slot, box: o.box })),
    links: () => links.slice(),
    target: () => snap.slice(),
    findings: () => findings.slice(),
    objects: () => JSON.parse(str('st_objects')),
    fields: (code, slot) => JSON.parse(str('st_fields', ['number', 'number'], [code, slot])),
    setField: (code, slot, name, text) => setField({ code, slot }, name, text, null),
    save: () => str('st_save'),
    saveFile: save,
    open: (text, name) => openScene(text, name),
    openExperiment: (bytes, name) => openExperiment(new Uint8Array(bytes), name),
    placePicture: (key, x, y, bytes) => placePicture(key, x, y, new Uint8Array(bytes)),
    newScene,
    undo: () => { const r = call('st_undo', 'number') === 1; refresh(); return r; },
    redo: () => { const r = call('st_redo', 'number') === 1; refresh(); return r; },
    modified,
    title: () => document.title,
    message: () => message,
    exportPage,
    play, pause, reset,
    tick: (n) => { for (let i = 0; i < (n === undefined ? 1 : n); ++i) call('st_tick'); show(); },
    state: () => str('st_state'),
    size: () => [canvas.width, canvas.height],
  };
})();
