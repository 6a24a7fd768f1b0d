// The web edition as a player uses it, in Debian's Chromium, headless: each list button's
// download against the native command line's bytes in both encodings, a table of searches
// against find's, 中止 in a long search, the form and the slot names kept over a reload,
// yasei.txt in every encoding the desktop reads, the phone's layout, no request off the
// page's origin, and a reload offline.
//
//   node tests/web/page_test.mjs SITE NATIVE_CLI WORK
//
// SITE is build-web/site, NATIVE_CLI the Linux quillmarsh-cli, WORK a scratch folder. With
// QUILLMARSH_E2E_SCREENSHOTS set, the pictures of the guides are taken into that folder.
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import puppeteer from 'puppeteer-core';
import { serve } from '../../web/serve.mjs';

const [site, nativeCli, work] = process.argv.slice(2).map((p) => p && resolve(p));
if (!site || !nativeCli || !work) {
  console.error('usage: node tests/web/page_test.mjs SITE NATIVE_CLI WORK');
  process.exit(2);
}
rmSync(work, { recursive: true, force: true });
mkdirSync(work, { recursive: true });
const pictures = process.env.QUILLMARSH_E2E_SCREENSHOTS;

// The ids of ui/form.h and ui/search_form.h, which every window's controls carry.
const form = { seed: 100, offset: 102, first: 103, last: 104, omote: 105, ura: 106, metamon: 300, kawarazu: 301,
  idCorrection: 302, finalOnly: 303, search: 205 };
const buttons = { fixed: 200, egg: 201, wild: 202, delivery: 203, dome: 204 };
const search = { list: 400, from: 401, to: 402, limit: 403, star: 404, sync: 405, gender: 406, start: 407, stop: 408,
  progress: 409, status: 410, note: 411, continue: 413, ability: 420, nature: 430, slot: 460, min: 480, max: 490, inherit: 500, lineup: 510 };
const searchLists = ['fixed', 'wild', 'egg', 'delivery', 'dome'];  // the list choice's items, in order

let passed = 0;
let failed = 0;
async function check(name, body) {
  try {
    await body();
    passed++;
    console.log(`ok: ${name}`);
  } catch (error) {
    failed++;
    console.log(`FAIL: ${name}: ${error && error.message ? error.message : error}`);
  }
}
function expect(condition, what) {
  if (!condition) throw new Error(what);
}

// Waits for a condition with a generous deadline: the machine may be busy.
async function until(what, condition, seconds = 60) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const value = await condition();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// ---- The native command line, for the bytes ----

function native(args, folder) {
  mkdirSync(folder, { recursive: true });
  const run = spawnSync(nativeCli, [...args, '--output=-'], { cwd: folder, env: { ...process.env, LC_ALL: 'C.UTF-8' }, maxBuffer: 1 << 30 });
  if (run.status !== 0) throw new Error(`${nativeCli} ${args.join(' ')}: exit ${run.status}: ${run.stderr}`);
  return run.stdout;
}

function firstDifference(a, b) {
  const n = Math.min(a.length, b.length);
  for (let i = 0; i < n; i++) if (a[i] !== b[i]) return i;
  return a.length === b.length ? -1 : n;
}
function sameBytes(got, wanted, what) {
  const at = firstDifference(Buffer.from(got), Buffer.from(wanted));
  if (at < 0) return;
  const line = Buffer.from(wanted).subarray(0, at).toString('latin1').split('\n').length;
  throw new Error(`${what}: ${got.length} bytes against ${wanted.length}, first difference at byte ${at} (line ${line})`);
}

// ---- The browser ----

const chromium = process.env.QUILLMARSH_CHROMIUM ||
  execFileSync('bash', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
const server = await serve(site, 0);
const origin = `http://localhost:${server.address().port}`;
const profile = join(work, 'profile');
const downloads = join(work, 'downloads');
mkdirSync(downloads, { recursive: true });
const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  userDataDir: profile,
  args: [
    '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--lang=ja',
    // Chromium runs as root only without its sandbox; a player's never is root.
    ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []),
  ],
});
const offOrigin = [];
const browserSession = await browser.target().createCDPSession();
await browserSession.send('Browser.setDownloadBehavior', { behavior: 'allowAndName', downloadPath: downloads, eventsEnabled: true });
const finished = new Map();
browserSession.on('Browser.downloadWillBegin', (event) => finished.set(event.guid, { name: event.suggestedFilename }));
browserSession.on('Browser.downloadProgress', (event) => {
  if (event.state === 'completed') finished.get(event.guid).done = true;
});

async function openPage(viewport = { width: 1100, height: 900 }) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  page.on('request', (request) => {
    const url = request.url();
    if (!url.startsWith(origin + '/') && !url.startsWith('data:') && !url.startsWith('blob:')) offOrigin.push(url);
  });
  page.on('pageerror', (error) => console.log(`page error: ${error.message}`));
  await page.goto(origin + '/');
  await page.waitForSelector('body[data-ready]', { timeout: 60000 });
  return page;
}

// The form as a player fills it: each edit typed anew, each box ticked or cleared.
async function fill(page, values) {
  for (const [id, value] of Object.entries(values)) {
    const selector = `#c${id}`;
    // The search window greys what the list cannot show until the engine says otherwise.
    await until(`control ${id} to take input`, () => page.$eval(selector, (e) => !e.disabled));
    if (typeof value === 'boolean') {
      if ((await page.$eval(selector, (box) => box.checked)) !== value) await page.click(`#l${id}`);
    } else if (typeof value === 'number') {
      await page.select(selector, String(await page.$eval(selector, (s, i) => s.options[i].value, value)));
    } else {
      await page.click(selector, { clickCount: 3 });
      await page.keyboard.press('Backspace');
      if (value) await page.type(selector, value);
    }
  }
}

// Saves the list in the viewer in one encoding and returns the file's name and bytes.
async function download(page, encoding) {
  await page.select('#encoding', encoding);
  const before = new Set(finished.keys());
  await page.click('#save');
  const guid = await until('the download', () => [...finished.keys()].find((g) => !before.has(g) && finished.get(g).done));
  const bytes = readFileSync(join(downloads, guid));
  rmSync(join(downloads, guid));
  return { name: finished.get(guid).name, bytes };
}

// The native command line's words for a form: option by option.
function formArguments(values) {
  const names = { [form.seed]: '--seed', [form.offset]: '--offset', [form.first]: '--first', [form.last]: '--last',
    [form.omote]: '--omote-id', [form.ura]: '--ura-id' };
  const boxes = { [form.metamon]: '--metamon', [form.kawarazu]: '--kawarazu', [form.idCorrection]: '--id-correction',
    [form.finalOnly]: '--final-only' };
  const args = [];
  for (const [id, value] of Object.entries(values)) {
    if (names[id]) args.push(`${names[id]}=${value}`);
    else if (boxes[id] && value) args.push(boxes[id]);
  }
  return args;
}

const defaults = { [form.seed]: '', [form.offset]: '', [form.first]: '0', [form.last]: '1000', [form.omote]: '',
  [form.ura]: '', [form.metamon]: false, [form.kawarazu]: false, [form.idCorrection]: false, [form.finalOnly]: false };

// Waits until the viewer shows a new list (its title set by the page after each list).
async function shownList(page, action) {
  const count = await page.$eval('#viewer', (v) => v.dataset.count || '0');
  await action();
  await until('the list in the viewer', () => page.$eval('#viewer', (v, c) => !v.hidden && (v.dataset.count || '0') !== c, count));
  return page.$eval('#viewer-title', (t) => t.textContent);
}

// ---- The cases ----

const page = await openPage();
const yasei = join(work, 'yasei');
mkdirSync(yasei, { recursive: true });

await check('the page is Japanese and titled as the window', async () => {
  expect((await page.$eval('html', (h) => h.lang)) === 'ja', 'lang is not ja');
  expect((await page.title()) === 'quillmarsh ver1.04b', `title is ${await page.title()}`);
  expect((await page.$eval(`#c${buttons.fixed}`, (b) => b.textContent)) === '固定リスト', 'no 固定リスト button');
  expect((await page.$eval(`#c${form.last}`, (e) => e.value)) === '1000', 'the last count is not 1000');
});

// Forms a player might type, each written by every list button in both encodings.
const forms = [
  { [form.seed]: '0123456789ABCDEF', [form.omote]: '12345', [form.ura]: '54321' },
  { [form.seed]: '0x1234ABCD5678EF90', [form.offset]: '100', [form.first]: '0', [form.last]: '9990',
    [form.metamon]: true, [form.kawarazu]: true },
  { [form.seed]: '-1', [form.offset]: '-20', [form.first]: '+5', [form.last]: '120', [form.omote]: '-7', [form.ura]: '99999999',
    [form.idCorrection]: true, [form.finalOnly]: true },
];
for (const [n, values] of forms.entries()) {
  const filled = { ...defaults, ...values };
  await fill(page, filled);
  for (const list of Object.keys(buttons)) {
    await check(`form ${n + 1}: ${list} saved as Shift_JIS and as UTF-8 is the command line's list`, async () => {
      const file = await shownList(page, () => page.click(`#c${buttons[list]}`));
      const args = [list, ...formArguments(filled)];
      for (const [encoding, option] of [['cp932', 'cp932'], ['utf8', 'utf-8']]) {
        const saved = await download(page, encoding);
        expect(saved.name === file, `saved as ${saved.name}, not ${file}`);
        sameBytes(saved.bytes, native([...args, `--encoding=${option}`], join(work, 'native')), `${list} in ${option}`);
      }
    });
  }
}

await check('the full dome list scrolls to its last row, 9,990, with few rows in the page', async () => {
  await fill(page, { ...defaults, [form.seed]: '0123456789ABCDEF', [form.last]: '9990' });
  await shownList(page, () => page.click(`#c${buttons.dome}`));
  await page.$eval('#table-frame', (frame) => { frame.scrollTop = frame.scrollHeight; });
  await until('the last row', () => page.$$eval('#table tbody tr:not(.spacer)', (rows) =>
    rows.length > 0 && rows[rows.length - 1].cells[0].textContent === '9990'));
  const rows = await page.$$eval('#table tbody tr', (r) => r.length);
  expect(rows < 200, `${rows} rows in the page`);
});

// Searches: what the search window is set to, and the same search on the command line.
const searches = [
  { list: 'fixed', set: { [search.star]: true }, find: ['--star'] },
  { list: 'wild', set: { [search.nature + 3]: true, [search.nature + 4]: true, [search.sync]: true }, find: ['--nature=3,4', '--sync'] },
  { list: 'wild', set: { [search.slot]: true, [search.slot + 11]: true }, find: ['--slot=1,12'] },
  { list: 'egg', form: { [form.finalOnly]: true }, set: { [search.star]: true, [search.gender]: 2 }, find: ['--star', '--gender=female', '--final-only'] },
  { list: 'egg', form: { [form.finalOnly]: true }, set: { [search.ability]: true, [search.ability + 1]: true, [search.inherit]: 16, [search.inherit + 1]: 1 },
    find: ['--ability=1,2', '--inherit=S,H', '--final-only'], limit: '50' },
  { list: 'delivery', set: { [search.min]: '25', [search.min + 1]: '25', [search.min + 2]: '25', [search.min + 3]: '25', [search.min + 4]: '25', [search.min + 5]: '25' },
    find: ['--min=25,25,25,25,25,25'] },
  { list: 'dome', set: { [search.lineup]: 8, [search.lineup + 1]: 1 }, find: ['--lineup=7,0'] },
  { list: 'fixed', set: { [search.star]: true }, find: ['--star'], limit: '3' },
];
await page.click(`#c${form.search}`);
for (const [n, s] of searches.entries()) {
  await check(`search ${n + 1}: ${s.list} ${s.find.join(' ')} is find's list`, async () => {
    const values = { ...defaults, [form.seed]: '0x1234ABCD5678EF90', [form.offset]: '7', [form.omote]: '12345', [form.ura]: '54321', ...(s.form || {}) };
    await fill(page, values);
    await fill(page, { [search.list]: searchLists.indexOf(s.list) });
    await fill(page, { [search.from]: '-100', [search.to]: '3000000', [search.limit]: s.limit || '1000', ...s.set });
    const file = await shownList(page, () => page.click(`#c${search.start}`));
    const saved = await download(page, 'cp932');
    expect(saved.name === file, `saved as ${saved.name}, not ${file}`);
    const args = ['find', s.list, ...formArguments(values).filter((a) => !a.startsWith('--first') && !a.startsWith('--last')),
      ...s.find, '--from=-100', '--to=3000000', `--limit=${s.limit || '1000'}`];
    sameBytes(saved.bytes, native([...new Set(args)], join(work, 'native')), s.find.join(' '));
    // The filters of this search cleared for the next.
    const cleared = {};
    for (const [id, value] of Object.entries(s.set)) cleared[id] = typeof value === 'boolean' ? false : typeof value === 'number' ? 0 : id >= search.max ? '31' : '0';
    await fill(page, cleared);
  });
}

await check('続きを検索 writes the rows after the last one a search stopped at', async () => {
  const values = { ...defaults, [form.seed]: '0123456789ABCDEF', [form.omote]: '12345', [form.ura]: '54321' };
  await fill(page, values);
  await fill(page, { [search.list]: searchLists.indexOf('fixed'), [search.from]: '0', [search.to]: '3000000',
    [search.limit]: '3', [search.star]: true });
  const common = ['find', 'fixed', ...formArguments(values).filter((a) => !a.startsWith('--first') && !a.startsWith('--last')),
    '--star', '--to=3000000', '--limit=3'];
  const said = () => page.evaluate((status, note) => [document.getElementById(status).textContent,
    document.getElementById(note).textContent], `c${search.status}`, `c${search.note}`);
  await shownList(page, () => page.click(`#c${search.start}`));
  const [status, note] = await said();
  expect(status.startsWith('「最大件数」の3件に達したので、消費数0から探して'), `the first page's status says '${status}'`);
  expect(note === '続きは「続きを検索」で探せます。', `under the first page's status: '${note}'`);
  const first = native([...common, '--from=0'], join(work, 'native'));
  sameBytes((await download(page, 'cp932')).bytes, first, 'the first page');
  const lines = first.toString('latin1').trimEnd().split('\r\n');
  const next = Number(lines[lines.length - 1].split(',')[0]) + 1;
  await shownList(page, () => page.click(`#c${search.continue}`));
  const [nextStatus] = await said();
  expect(nextStatus.startsWith(`「最大件数」の3件に達したので、消費数${next.toLocaleString('en-US')}から探して`),
    `the next page's status says '${nextStatus}'`);
  sameBytes((await download(page, 'cp932')).bytes, native([...common, `--from=${next}`], join(work, 'native')), 'the next page');
  await fill(page, { [search.star]: false, [search.limit]: '1000' });
});

// How fast 中止 answers and how often the bar moves are printed as measured, not judged: a
// busy machine slows the page, not the rule.
await check('中止 ends a long search, and the status says so', async () => {
  await fill(page, { ...defaults, [form.seed]: '0123456789ABCDEF', [form.offset]: '99999999' });
  await fill(page, { [search.list]: searchLists.indexOf('egg'), [search.from]: '-2147483648', [search.to]: '2147483647',
    [search.limit]: '1000000', [search.star]: true });
  await page.click(`#c${search.start}`);
  // The search has reported progress, and has far to go: 4.3 billion counts.
  await until('progress', () => page.$eval(`#c${search.status}`, (p) => p.textContent.startsWith('検索中')));
  const progressed = await page.$eval(`#c${search.progress}`, (p) => p.value);
  expect(progressed < 0.5, `the search was already ${progressed} done`);
  const took = await page.evaluate((stop, status, start) => new Promise((done) => {
    const begin = performance.now();
    document.getElementById(stop).click();
    const look = () => {
      if (document.getElementById(status).textContent.startsWith('検索を中止しました') && !document.getElementById(start).disabled)
        done(performance.now() - begin);
      else requestAnimationFrame(look);
    };
    look();
  }), `c${search.stop}`, `c${search.status}`, `c${search.start}`);
  console.log(`measured: 中止 answered in ${took.toFixed(0)} ms`);
  // Ended, not paused: a search that goes on would report progress again.
  const bar = await page.$eval(`#c${search.progress}`, (p) => p.value);
  await new Promise((r) => setTimeout(r, 300));
  expect((await page.$eval(`#c${search.progress}`, (p) => p.value)) === bar, 'the bar still moves');
  expect((await page.$eval(`#c${search.status}`, (p) => p.textContent)).startsWith('検索を中止しました'), 'the status no longer says 中止');
  await fill(page, { [search.star]: false });
});

await check("the search's progress moves while it runs", async () => {
  await fill(page, { ...defaults, [form.seed]: '0123456789ABCDEF' });
  await fill(page, { [search.list]: searchLists.indexOf('dome'), [search.from]: '0', [search.to]: '2147483647',
    [search.lineup]: 1, [search.lineup + 1]: 2, [search.lineup + 2]: 3, [search.lineup + 3]: 4 });
  const times = await page.evaluate((progress, start, stop) => new Promise((done) => {
    const seen = [];
    const bar = document.getElementById(progress);
    const deadline = performance.now() + 60000;
    const observer = setInterval(() => {
      if (!seen.length || seen[seen.length - 1].value !== bar.value) seen.push({ at: performance.now(), value: bar.value });
      if (seen.length > 12 || performance.now() > deadline) {
        clearInterval(observer);
        document.getElementById(stop).click();
        done(seen.map((s) => s.at));
      }
    }, 10);
    document.getElementById(start).click();
  }), `c${search.progress}`, `c${search.start}`, `c${search.stop}`);
  expect(times.length > 12, `the bar moved ${times.length} times`);
  const gaps = times.slice(2).map((t, i) => t - times[i + 1]);
  console.log(`measured: the longest gap between two moves of the bar ${Math.max(...gaps).toFixed(0)} ms`);
  await fill(page, { [search.lineup]: 0, [search.lineup + 1]: 0, [search.lineup + 2]: 0, [search.lineup + 3]: 0 });
});

// yasei.txt as editors save it: the same names in each encoding the desktop reads.
const names = ['くさはら', 'こおり～', '洞窟の奥', 'ｶﾀｶﾅの森', '①番道路', 'ほし♂'];
const yaseiFiles = {
  'UTF-8': Buffer.from(names.join('\r\n') + '\r\n'),
  'UTF-8 with BOM': Buffer.concat([Buffer.from([0xEF, 0xBB, 0xBF]), Buffer.from(names.join('\n') + '\n')]),
  'UTF-16LE': Buffer.concat([Buffer.from([0xFF, 0xFE]), Buffer.from(names.join('\r\n') + '\r\n', 'utf16le')]),
  'UTF-16BE': Buffer.concat([Buffer.from([0xFE, 0xFF]), Buffer.from(names.join('\r\n') + '\r\n', 'utf16le').swap16()]),
  CP932: execFileSync('iconv', ['-f', 'UTF-8', '-t', 'CP932'], { input: names.join('\r\n') + '\r\n' }),
};
for (const [encoding, bytes] of Object.entries(yaseiFiles)) {
  await check(`yasei.txt in ${encoding} names the wild list's slots as the command line reads it`, async () => {
    const file = join(yasei, encoding.replace(/ /g, '-'), 'yasei.txt');
    mkdirSync(join(file, '..'), { recursive: true });
    writeFileSync(file, bytes);
    const input = await page.$('#yasei-file');
    await input.uploadFile(file);
    await until('the names', () => page.$eval('#yasei-text', (t, first) => t.value.startsWith(first), names[0]));
    await fill(page, { ...defaults, [form.seed]: '0123456789ABCDEF', [form.last]: '300' });
    await shownList(page, () => page.click(`#c${buttons.wild}`));
    const saved = await download(page, 'cp932');
    sameBytes(saved.bytes, native(['wild', '--seed=0123456789ABCDEF', '--last=300'], join(file, '..')), `wild with ${encoding}`);
  });
}

await check('names typed in the page are the slots, and a reload keeps them and the form', async () => {
  await page.$eval('#yasei-text', (t) => { t.value = ''; });
  await page.type('#yasei-text', 'みずうみ\n森の奥\n\n洞窟');
  const typed = { ...defaults, [form.seed]: '0xCAFE', [form.offset]: '3', [form.last]: '200', [form.omote]: '777', [form.metamon]: true, [form.finalOnly]: true };
  await fill(page, typed);
  const folder = join(yasei, 'typed');
  mkdirSync(folder, { recursive: true });
  writeFileSync(join(folder, 'yasei.txt'), 'みずうみ\r\n森の奥\r\n\r\n洞窟\r\n');
  await page.reload();
  await page.waitForSelector('body[data-ready]', { timeout: 60000 });
  for (const [id, value] of Object.entries(typed)) {
    const kept = await page.$eval(`#c${id}`, (e) => (e.type === 'checkbox' ? e.checked : e.value));
    expect(kept === value, `control ${id} holds ${kept} after the reload, not ${value}`);
  }
  await shownList(page, () => page.click(`#c${buttons.wild}`));
  const saved = await download(page, 'cp932');
  sameBytes(saved.bytes, native(['wild', ...formArguments(typed)], folder), 'wild with typed names');
});

await check('入力を初期値に戻す gives the form the window opens with', async () => {
  await page.click('#reset');
  for (const [id, value] of Object.entries(defaults)) {
    const now = await page.$eval(`#c${id}`, (e) => (e.type === 'checkbox' ? e.checked : e.value));
    expect(now === value, `control ${id} holds ${now}, not ${value}`);
  }
});

await check('the save encoding is remembered', async () => {
  await page.select('#encoding', 'utf8');
  await page.reload();
  await page.waitForSelector('body[data-ready]', { timeout: 60000 });
  expect((await page.$eval('#encoding', (s) => s.value)) === 'utf8', 'not UTF-8 after the reload');
});

// ---- A phone ----

await check('at 360 x 640 nothing scrolls sideways and every control is 40 px or more', async () => {
  const phone = await openPage({ width: 360, height: 640, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
  await phone.click(`#c${form.search}`);
  await fill(phone, { [form.seed]: '0123456789ABCDEF', [form.last]: '9990' });
  await shownList(phone, () => phone.click(`#c${buttons.egg}`));
  const layout = await phone.evaluate(() => {
    const small = [];
    for (const control of document.querySelectorAll('button, input[type="text"], select, label.box, .file-button, textarea')) {
      const box = control.getBoundingClientRect();
      if (box.width === 0 || control.closest('[hidden]')) continue;
      if (box.height < 40 || box.width < 40) small.push(`${control.id || control.className} ${box.width.toFixed(0)}x${box.height.toFixed(0)}`);
    }
    const frame = document.getElementById('table-frame');
    return { wide: document.documentElement.scrollWidth, small, tableScrolls: frame.scrollWidth > frame.clientWidth };
  });
  expect(layout.wide <= 360, `the page is ${layout.wide} px wide`);
  expect(layout.small.length === 0, `small controls: ${layout.small.join(', ')}`);
  expect(layout.tableScrolls, 'the egg list does not scroll inside its frame');
  if (pictures) {
    await phone.$eval('#viewer', (v) => { v.hidden = true; });
    await phone.evaluate(() => window.scrollTo(0, 0));
    await phone.screenshot({ path: join(pictures, 'web-phone.png') });
  }
  await phone.close();
});

if (pictures) {
  await check('the pictures of the guides', async () => {
    await page.setViewport({ width: 1280, height: 800 });
    await fill(page, { ...defaults, [form.seed]: '0123456789ABCDEF', [form.omote]: '12345', [form.ura]: '54321' });
    await shownList(page, () => page.click(`#c${buttons.fixed}`));
    await page.$eval('#search', (s) => { s.hidden = true; });
    await page.evaluate(() => window.scrollTo(0, 0));
    await page.screenshot({ path: join(pictures, 'web-desktop.png') });
  });
}

// ---- Offline ----

await check('after the first visit the page works offline', async () => {
  await until('the service worker', () => page.evaluate(() => navigator.serviceWorker.controller !== null), 60);
  await new Promise((done) => server.close(done));
  server.closeAllConnections && server.closeAllConnections();
  await page.reload();
  await page.waitForSelector('body[data-ready]', { timeout: 60000 });
  await fill(page, { ...defaults, [form.seed]: '0123456789ABCDEF', [form.last]: '50' });
  await shownList(page, () => page.click(`#c${buttons.delivery}`));
  const saved = await download(page, 'cp932');
  sameBytes(saved.bytes, native(['delivery', '--seed=0123456789ABCDEF', '--last=50'], join(work, 'native')), 'delivery offline');
});

await check('no request left the page\'s origin', async () => {
  expect(offOrigin.length === 0, `requests to ${offOrigin.slice(0, 5).join(', ')}`);
});

await browser.close();
server.close();
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 && passed > 0 ? 0 : 1);
