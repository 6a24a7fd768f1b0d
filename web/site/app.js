// The page: the main window and the search window of the desktop program, laid out for any
// screen from the engine's own description of them. Everything a list is and says comes
// from the engine in engine-worker.js; the page keeps the form, shows lists and saves them.
const FORM_KEY = 'quillmarsh.form';
const SEARCH_KEY = 'quillmarsh.search';
const YASEI_KEY = 'quillmarsh.yasei';
const ENCODING_KEY = 'quillmarsh.encoding';
const ROW_HEIGHT = 28;

const $ = (id) => document.getElementById(id);

// ---- The engine in its worker ----

class Engine {
  constructor(onProgress) {
    this.onProgress = onProgress;
    this.next = 0;
    this.start();
  }
  start() {
    this.pending = new Map();
    this.worker = new Worker('engine-worker.js');
    this.worker.onmessage = (event) => {
      const { id, answer, progress } = event.data;
      if (progress) return this.onProgress(progress);
      const resolve = this.pending.get(id);
      this.pending.delete(id);
      if (resolve) resolve(answer);
    };
  }
  ask(op, extra = {}) {
    const id = ++this.next;
    return new Promise((resolve) => {
      this.pending.set(id, resolve);
      this.worker.postMessage({ id, op, state: engineState(), ...extra });
    });
  }
  // Ends whatever the worker is doing (a search) at once; its questions stay unanswered.
  restart() {
    this.worker.terminate();
    this.start();
  }
}

// ---- What the page remembers ----

function load(key, fallback) {
  try {
    const text = localStorage.getItem(key);
    return text === null ? fallback : JSON.parse(text);
  } catch {
    return fallback;
  }
}
function store(key, value) {
  try {
    localStorage.setItem(key, JSON.stringify(value));
  } catch {
    // A browser that keeps nothing (private mode, full storage) still runs the page.
  }
}

function bytesToBase64(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(text);
}
function base64ToBytes(text) {
  return Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
}

let description = null;
let yasei = null;  // the bytes of yasei.txt, as loaded or typed
let searching = false;
const results = new Map();  // file name -> the last list of that name

function formControls() {
  return description.form.filter((c) => c.kind !== 'button');
}
function searchInputs() {
  return description.search.filter((c) => ['edit', 'box', 'choice'].includes(c.kind));
}

// The form's values as the engine takes them.
function engineState() {
  const state = { texts: {}, ticks: {}, choices: {}, yasei };
  if (!description) return state;
  for (const c of [...formControls(), ...searchInputs()]) {
    const element = $('c' + c.id);
    if (!element) continue;
    if (c.kind === 'edit') state.texts[c.id] = element.value;
    if (c.kind === 'box') state.ticks[c.id] = element.checked;
    if (c.kind === 'choice') state.choices[c.id] = element.selectedIndex;
  }
  return state;
}

function saveForm() {
  const values = (controls) => {
    const saved = {};
    for (const c of controls) {
      const element = $('c' + c.id);
      if (element) saved[c.id] = c.kind === 'box' ? element.checked : c.kind === 'choice' ? element.selectedIndex : element.value;
    }
    return saved;
  };
  store(FORM_KEY, values(formControls()));
  store(SEARCH_KEY, values(searchInputs()));
}

function applyValues(controls, saved) {
  for (const c of controls) {
    const element = $('c' + c.id);
    if (!element) continue;
    const value = saved[c.id];
    if (c.kind === 'edit') element.value = typeof value === 'string' ? value : c.text;
    if (c.kind === 'box') element.checked = value === true;
    if (c.kind === 'choice') element.selectedIndex = Number.isInteger(value) && value < element.options.length ? value : 0;
  }
}

// ---- Laying out a description ----

// Items whose middles are at about the same height stand in one row, left to right.
function rowsOf(items) {
  const middle = (item) => item.y + (item.height || 16) / 2;
  const sorted = [...items].sort((a, b) => middle(a) - middle(b) || a.x - b.x);
  const rows = [];
  for (const item of sorted) {
    const row = rows[rows.length - 1];
    if (row && Math.abs(middle(row[0]) - middle(item)) <= 12) row.push(item);
    else rows.push([item]);
  }
  return rows.map((row) => row.sort((a, b) => a.x - b.x));
}

function element(tag, attributes = {}, text = '') {
  const made = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) {
    if (value === false || value === undefined) continue;
    made.setAttribute(name, value === true ? '' : value);
  }
  if (text) made.textContent = text;
  return made;
}

// An edit as wide as the characters it takes.
function editFor(c) {
  const made = element('input', {
    type: 'text', id: 'c' + c.id, maxlength: c.limit,
    autocomplete: 'off', autocapitalize: 'off', spellcheck: 'false',
  });
  made.style.width = `${Math.max(3, c.limit * 0.62 + 1.2)}em`;
  return made;
}

function boxFor(c) {
  const label = element('label', { class: 'box', id: 'l' + c.id });
  label.append(element('input', { type: 'checkbox', id: 'c' + c.id }));
  label.append(element('span', { id: 't' + c.id }, c.text));
  return label;
}

// One row of the main form: a painted text labels the edit after it.
function formRow(items) {
  const row = element('div', { class: 'row' });
  items.forEach((item, i) => {
    if (item.kind === 'label') {
      const next = items[i + 1];
      row.append(element('label', { class: 'text', for: next && next.kind === 'edit' ? 'c' + next.id : false }, item.text));
    } else if (item.kind === 'edit') {
      row.append(editFor(item));
    } else if (item.kind === 'box') {
      row.append(boxFor(item));
    }
  });
  return row;
}

function buildForm() {
  const form = $('form');
  const painted = description.painted;
  const frames = [];
  const captions = new Set();
  painted.forEach((item, i) => {
    if (!item.frame) return;
    const caption = painted[i + 1];
    captions.add(caption);
    frames.push({ ...item, caption, items: [] });
  });
  const loose = [];
  const buttons = [];
  const items = [
    ...description.form,
    ...painted.filter((p) => !p.frame && !captions.has(p)).map((p) => ({ ...p, kind: 'label' })),
  ];
  for (const item of items) {
    if (item.kind === 'button') {
      buttons.push(item);
      continue;
    }
    const frame = frames.find((f) => item.x >= f.x && item.x < f.x + f.width && item.y >= f.y && item.y < f.y + f.height);
    (frame ? frame.items : loose).push(item);
  }
  const blocks = [
    ...rowsOf(loose).map((row) => ({ y: row[0].y, node: formRow(row) })),
    ...frames.map((frame) => {
      const fieldset = element('fieldset');
      fieldset.append(element('legend', {}, frame.caption.text));
      for (const row of rowsOf(frame.items)) fieldset.append(formRow(row));
      return { y: frame.y, node: fieldset };
    }),
  ].sort((a, b) => a.y - b.y);
  for (const block of blocks) form.append(block.node);
  const grid = element('div', { class: 'buttons' });
  for (const row of rowsOf(buttons))
    for (const b of row) grid.append(element('button', { type: 'button', id: 'c' + b.id, class: b.list ? 'list' : 'main' }, b.text));
  form.append(grid);
}

function searchElement(c) {
  let made;
  if (c.kind === 'label' && c.id === 0) made = element('span', { class: 'text' }, c.text);
  else if (c.kind === 'label') made = element('p', { id: 'c' + c.id, class: 'status', role: 'status' });
  else if (c.kind === 'edit') made = editFor(c);
  else if (c.kind === 'box') made = boxFor(c);
  else if (c.kind === 'choice') {
    made = element('select', { id: 'c' + c.id });
    for (const item of c.items) made.append(element('option', {}, item));
  } else if (c.kind === 'button') made = element('button', { type: 'button', id: 'c' + c.id, class: 'main' }, c.text);
  else made = element('progress', { id: 'c' + c.id, max: '1', value: '0' });
  return made;
}

// Rows of boxes that follow each other (the natures, the slots) share one grid, so that
// their columns line up on any width; any other row keeps its order. Each list's own
// filters, which share one place of the window, are a block of their own.
function searchRows(controls, into) {
  let grid = null;
  for (const row of rowsOf(controls)) {
    const boxes = row.filter((c) => c.kind === 'box');
    const label = row[0].kind === 'label' && row[0].id === 0 ? row[0] : null;
    const gridRow = boxes.length >= 2 && boxes.length + (label ? 1 : 0) === row.length;
    if (gridRow && !label && grid) {
      for (const c of boxes) grid.append(searchElement(c));
      continue;
    }
    const line = element('div', { class: 'row' });
    into.append(line);
    grid = null;
    if (!gridRow) {
      for (const c of row) line.append(searchElement(c));
      continue;
    }
    if (label) line.append(searchElement(label));
    grid = element('div', { class: 'boxes' });
    for (const c of boxes) grid.append(searchElement(c));
    into.append(grid);
  }
}

function buildSearch() {
  const box = $('search-controls');
  const panels = [...new Set(description.search.map((c) => c.panel))];
  const blocks = panels.map((panel) => {
    const controls = description.search.filter((c) => c.panel === panel);
    const node = panel ? element('div', { class: 'form' }) : document.createDocumentFragment();
    if (panel) node.dataset.panel = panel;
    return { panel, controls, node, y: Math.min(...controls.map((c) => c.y)) };
  });
  // The controls of every list come first and last; the lists' own blocks in between.
  const common = blocks.find((b) => !b.panel);
  const firstOwn = Math.min(...blocks.filter((b) => b.panel).map((b) => b.y));
  searchRows(common.controls.filter((c) => c.y < firstOwn), box);
  for (const block of blocks.filter((b) => b.panel)) {
    searchRows(block.controls, block.node);
    box.append(block.node);
  }
  searchRows(common.controls.filter((c) => c.y >= firstOwn), box);
  // An edit is named by the labels before it in its row.
  for (const c of description.search.filter((s) => s.kind === 'edit')) $('c' + c.id).setAttribute('aria-label', labelBefore(c));
}

function labelBefore(c) {
  const before = description.search.filter((s) => s.kind === 'label' && s.id === 0 && Math.abs(s.y - c.y) <= 12 && s.x < c.x);
  return before.map((s) => s.text).join(' ') || c.text;
}

// ---- The search window's state ----

const ids = {};  // the search window's controls the page drives, by what they are

async function refreshSearch() {
  const state = await description.engine.ask('searchState', { running: searching });
  for (const c of description.search) {
    const made = $('c' + c.id);
    if (c.id === 0 || !made || c.kind === 'label' || c.kind === 'progress') continue;
    const enabled = state.enabled.includes(c.id);
    if (c.kind === 'box') {
      made.disabled = !enabled;
      $('l' + c.id).classList.toggle('disabled', !enabled);
    } else {
      made.disabled = !enabled;
    }
  }
  for (const node of $('search-controls').querySelectorAll('[data-panel]'))
    if (node.dataset.panel) node.hidden = node.dataset.panel !== state.list;
  $('c' + ids.kawarazuNote).textContent = state.kawarazuNote;
  state.slots.forEach((text, slot) => {
    const box = description.search.filter((c) => c.kind === 'box' && c.panel === 'wild')[slot];
    if (box) $('t' + box.id).textContent = text;
  });
  for (const b of description.form.filter((c) => c.kind === 'button' && c.list)) $('c' + b.id).disabled = searching;
}

// ---- Lists ----

let shown = null;  // the list in the viewer: {file, cp932, utf8, header, rows}

function platformEncoding() {
  const platform = (navigator.userAgentData && navigator.userAgentData.platform) || navigator.platform || navigator.userAgent;
  return /win/i.test(platform) ? 'cp932' : 'utf8';
}

function showList(answer) {
  const text = new TextDecoder('utf-8').decode(answer.utf8);
  const lines = text.split('\r\n');
  if (lines[lines.length - 1] === '') lines.pop();
  shown = {
    file: answer.file, cp932: answer.cp932, utf8: answer.utf8,
    header: lines.slice(0, answer.headerLines).map((line) => line.split(',')),
    rows: lines.slice(answer.headerLines),
  };
  results.set(answer.file, shown);
  $('viewer-title').textContent = answer.file;
  $('viewer-rows').textContent = `${answer.rows.toLocaleString('ja-JP')}行`;
  const head = $('table').tHead;
  head.replaceChildren();
  for (const line of shown.header) {
    const tr = element('tr');
    for (const cell of line) tr.append(element('th', { scope: 'col' }, cell));
    head.append(tr);
  }
  $('viewer').hidden = false;
  $('viewer').dataset.count = String(Number($('viewer').dataset.count || 0) + 1);
  $('table-frame').scrollTop = 0;
  drawRows(true);
  $('viewer').scrollIntoView({ block: 'start' });
}

// Only the rows in sight are in the table, between two spacers as tall as the rest.
let drawn = '';
function drawRows(force = false) {
  if (!shown) return;
  const frame = $('table-frame');
  const headHeight = shown.header.length * ROW_HEIGHT;
  const first = Math.max(0, Math.floor((frame.scrollTop - headHeight) / ROW_HEIGHT) - 10);
  const last = Math.min(shown.rows.length, first + Math.ceil(frame.clientHeight / ROW_HEIGHT) + 20);
  const key = `${first}:${last}`;
  if (!force && key === drawn) return;
  drawn = key;
  const body = $('table').tBodies[0];
  const columns = Math.max(1, ...shown.header.map((line) => line.length));
  const spacer = (rows) => {
    const tr = element('tr', { class: 'spacer', 'aria-hidden': 'true' });
    const td = element('td', { colspan: String(columns) });
    td.style.height = `${rows * ROW_HEIGHT}px`;
    tr.append(td);
    return tr;
  };
  const nodes = [spacer(first)];
  for (let i = first; i < last; i++) {
    const tr = element('tr');
    for (const cell of shown.rows[i].split(',')) tr.append(element('td', {}, cell));
    nodes.push(tr);
  }
  nodes.push(spacer(shown.rows.length - last));
  body.replaceChildren(...nodes);
}

function save() {
  if (!shown) return;
  const encoding = $('encoding').value;
  const bytes = encoding === 'cp932' ? shown.cp932 : shown.utf8;
  const type = encoding === 'cp932' ? 'text/plain;charset=shift_jis' : 'text/plain;charset=utf-8';
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const link = element('a', { href: url, download: shown.file });
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

function say(text) {
  $('message-text').textContent = text;
  $('message').showModal();
}

async function pressList(id) {
  saveForm();
  $('form-status').textContent = '';
  const answer = await description.engine.ask('press', { button: id });
  $('form-status').textContent = answer.note || '';
  if (answer.ok) showList(answer);
  else if (answer.message) say(answer.message);
}

// ---- A search ----

async function search(next = false) {
  saveForm();
  const engine = description.engine;
  const stopped = await engine.ask('stopped');
  const stoppedStatus = results.has(stopped.file) ? stopped.kept : stopped.notKept;
  const status = $('c' + ids.status);
  searching = true;
  await refreshSearch();
  $('c' + ids.progress).value = 0;
  $('c' + ids.note).textContent = description.busyNote;
  const ended = new Promise((resolve) => {
    engine.stopSearch = () => resolve({ stoppedStatus });
  });
  const answer = await Promise.race([engine.ask('search', { next }), ended]);
  engine.stopSearch = null;
  searching = false;
  $('c' + ids.note).textContent = '';
  if (answer.stoppedStatus !== undefined) {
    status.textContent = answer.stoppedStatus;
    $('c' + ids.progress).value = 0;
  } else if (answer.problem) {
    status.textContent = answer.problem;
  } else {
    status.textContent = answer.status;
    $('c' + ids.note).textContent = answer.note;
    $('c' + ids.progress).value = answer.ok ? 1 : 0;
    if (answer.opens) showList(answer);
    if (answer.message) say(answer.message);
  }
  await refreshSearch();
}

function stopSearch() {
  const engine = description.engine;
  if (!engine.stopSearch) return;
  const stop = engine.stopSearch;
  engine.restart();
  stop();
}

// ---- yasei.txt ----

async function takeYasei(bytes) {
  yasei = bytes;
  if (bytes) store(YASEI_KEY, bytesToBase64(bytes));
  else localStorage.removeItem(YASEI_KEY);
  const names = bytes ? await description.engine.ask('slotNames') : [];
  while (names.length && names[names.length - 1] === '') names.pop();
  $('yasei-text').value = names.join('\n');
  await refreshSearch();
}

function typedYasei() {
  const lines = $('yasei-text').value.split(/\r?\n/);
  while (lines.length && lines[lines.length - 1] === '') lines.pop();
  yasei = lines.length ? new TextEncoder().encode(lines.map((line) => line + '\r\n').join('')) : null;
  if (yasei) store(YASEI_KEY, bytesToBase64(yasei));
  else localStorage.removeItem(YASEI_KEY);
}

// ---- Start ----

async function start() {
  const engine = new Engine((progress) => {
    if (!searching) return;
    $('c' + ids.progress).value = progress.fraction;
    $('c' + ids.status).textContent = progress.status;
  });
  description = await engine.ask('describe');
  description.engine = engine;
  document.title = description.title;
  $('title').textContent = description.title;
  $('search-title').textContent = description.searchTitle;
  buildForm();
  buildSearch();

  for (const c of description.search) if (c.role) ids[c.role] = c.id;

  applyValues(formControls(), load(FORM_KEY, {}));
  applyValues(searchInputs(), load(SEARCH_KEY, {}));
  const savedYasei = load(YASEI_KEY, null);
  if (typeof savedYasei === 'string') await takeYasei(base64ToBytes(savedYasei));

  const encoding = load(ENCODING_KEY, platformEncoding());
  $('encoding').value = encoding === 'utf8' ? 'utf8' : 'cp932';
  $('encoding').addEventListener('change', () => store(ENCODING_KEY, $('encoding').value));

  $('form').addEventListener('input', () => { saveForm(); refreshSearch(); });
  $('search-controls').addEventListener('input', () => { saveForm(); refreshSearch(); });
  $('form').addEventListener('submit', (event) => event.preventDefault());
  for (const b of description.form.filter((c) => c.kind === 'button')) {
    $('c' + b.id).addEventListener('click', () => {
      if (b.list) return pressList(b.id);
      $('search').hidden = false;
      $('search').scrollIntoView({ block: 'start' });
    });
  }
  $('c' + ids.start).addEventListener('click', () => search(false));
  // 続きを検索: the last search's filters from the count after the last row it found.
  $('c' + ids.continue).addEventListener('click', () => search(true));
  $('c' + ids.stop).addEventListener('click', stopSearch);
  $('search-close').addEventListener('click', () => { $('search').hidden = true; });
  $('viewer-close').addEventListener('click', () => { $('viewer').hidden = true; });
  $('save').addEventListener('click', save);
  $('table-frame').addEventListener('scroll', () => requestAnimationFrame(() => drawRows()), { passive: true });
  window.addEventListener('resize', () => drawRows(true));
  $('reset').addEventListener('click', () => {
    localStorage.removeItem(FORM_KEY);
    localStorage.removeItem(SEARCH_KEY);
    applyValues(formControls(), {});
    applyValues(searchInputs(), {});
    refreshSearch();
  });
  $('yasei-file').addEventListener('change', async (event) => {
    const file = event.target.files[0];
    if (file) await takeYasei(new Uint8Array(await file.arrayBuffer()));
    event.target.value = '';
  });
  $('yasei-text').addEventListener('input', typedYasei);
  $('yasei-clear').addEventListener('click', () => takeYasei(null));

  $('loading').hidden = true;
  $('form').hidden = false;
  $('form-actions').hidden = false;
  $('slots').hidden = false;
  await refreshSearch();
  document.body.dataset.ready = 'true';
  if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(() => {});
}

start();
