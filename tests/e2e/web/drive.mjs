// Drives headless Chromium through its DevTools protocol: opens each address in turn in one
// browser profile (so a later page sees what an earlier one saved), waits until the page says its
// run ended, prints the page's console, keeps the report the page prints and a screenshot of each
// page, and fails on any error in the page.
//   node --experimental-websocket drive.mjs OUTDIR WIDTHxHEIGHT [WxH@]URL...
//     (a page's own size before an @ takes the place of the first one)
//     OUTDIR/page-N.report.json  the report of page N (from 1), where the page printed one
//     OUTDIR/page-N.png          its screenshot
//     OUTDIR/page-N.console.txt  its console
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync, existsSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const [outDir, size, ...urls] = process.argv.slice(2);
const [width, height] = size.split('x').map(Number);
const profile = mkdtempSync(join(tmpdir(), 'gemwick-chromium-'));
const browser = spawn('chromium', [
  '--headless=new', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-sync',
  '--disable-extensions', '--mute-audio', '--remote-debugging-port=0', '--remote-allow-origins=*',
  `--user-data-dir=${profile}`, `--window-size=${width},${height}`, 'about:blank',
], { stdio: ['ignore', 'ignore', 'pipe'] });
let browserLog = '';
browser.stderr.on('data', chunk => { browserLog += chunk; });

const sleep = ms => new Promise(done => setTimeout(done, ms));
// Chromium's helper processes may still be writing into the profile a moment after it exits.
function removeProfile() {
  try {
    rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  } catch (error) {
    console.error(`web drive: the profile ${profile} could not be removed: ${error.message}`);
  }
}
function fail(message) {
  console.error(`web drive: ${message}`);
  browser.on('exit', () => {
    removeProfile();
    process.exit(1);
  });
  browser.kill('SIGKILL');
}
const overall = setTimeout(() => fail('gave up after 240 s'), 240_000);

async function debuggerAddress() {
  const file = join(profile, 'DevToolsActivePort');
  for (let tries = 0; tries < 300; ++tries) {
    if (existsSync(file)) {
      const [port] = readFileSync(file, 'utf8').split('\n');
      if (port) {
        const targets = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
        const page = targets.find(target => target.type === 'page');
        if (page) return page.webSocketDebuggerUrl;
      }
    }
    await sleep(100);
  }
  fail(`chromium did not open its debugging port: ${browserLog.slice(-2000)}`);
}

const socket = new WebSocket(await debuggerAddress());
await new Promise((done, broken) => { socket.onopen = done; socket.onerror = broken; });
let nextId = 1;
const answers = new Map();
const listeners = [];
socket.onmessage = event => {
  const message = JSON.parse(event.data);
  if (message.id && answers.has(message.id)) {
    const { done, broken } = answers.get(message.id);
    answers.delete(message.id);
    if (message.error) broken(new Error(JSON.stringify(message.error)));
    else done(message.result);
  } else if (message.method) {
    for (const listen of listeners) listen(message);
  }
};
const send = (method, params = {}) => new Promise((done, broken) => {
  const id = nextId++;
  answers.set(id, { done, broken });
  socket.send(JSON.stringify({ id, method, params }));
});

let consoleText = '';
let report = null;
const errors = [];
listeners.push(message => {
  if (message.method === 'Runtime.consoleAPICalled') {
    const text = message.params.args.map(arg => arg.value ?? arg.description ?? '').join(' ');
    consoleText += `${message.params.type}: ${text}\n`;
    if (message.params.type === 'error') errors.push(text);
    if (text.startsWith('gemwick report: ')) report = text.slice('gemwick report: '.length);
  } else if (message.method === 'Runtime.exceptionThrown') {
    const details = message.params.exceptionDetails;
    const text = details.exception?.description ?? details.text;
    consoleText += `exception: ${text}\n`;
    errors.push(text);
  } else if (message.method === 'Log.entryAdded' && message.params.entry.level === 'error') {
    consoleText += `log: ${message.params.entry.text}\n`;
    errors.push(message.params.entry.text);
  }
});

await send('Runtime.enable');
await send('Log.enable');
await send('Page.enable');
for (const [index, given] of urls.entries()) {
  const name = join(outDir, `page-${index + 1}`);
  const sized = given.match(/^(\d+)x(\d+)@(.*)$/);
  const url = sized ? sized[3] : given;
  const [pageWidth, pageHeight] = sized ? [Number(sized[1]), Number(sized[2])] : [width, height];
  await send('Emulation.setDeviceMetricsOverride', {
    width: pageWidth, height: pageHeight, deviceScaleFactor: 1, mobile: false,
  });
  consoleText = '';
  report = null;
  const started = Date.now();
  await send('Page.navigate', { url });
  let ended = false;
  while (!ended) {
    if (Date.now() - started > 180_000) fail(`${url}: the page did not end its run in 180 s\n${consoleText}`);
    if (errors.length > 0) break;
    await sleep(200);
    const title = await send('Runtime.evaluate', { expression: 'document.title' });
    ended = title.result.value === 'Gemwick: ended';
  }
  const shot = await send('Page.captureScreenshot', { format: 'png' });
  writeFileSync(`${name}.png`, Buffer.from(shot.data, 'base64'));
  writeFileSync(`${name}.console.txt`, consoleText);
  if (errors.length > 0) fail(`${url}: the page reported errors:\n${errors.join('\n')}\n${consoleText}`);
  if (report !== null) writeFileSync(`${name}.report.json`, report);
  console.log(`page ${index + 1}: ended in ${Date.now() - started} ms`);
}
clearTimeout(overall);
socket.close();
browser.kill('SIGTERM');
await new Promise(done => browser.on('exit', done));
removeProfile();
