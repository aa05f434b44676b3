// The built interface in a real Chromium: the root it opens for an address,
// and the start-up rules that only a real layout engine shows.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { launchChromium, startStatic } from './harness.mjs';

const TOKEN = 'abcdef0123456789abcdef0123456789abcdef01';
let server;
let browser;

before(async () => {
  server = await startStatic();
  browser = await launchChromium();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

async function open(path, { textSize } = {}) {
  const page = await browser.newPage();
  if (textSize !== undefined) {
    await page.addInitScript((v) => localStorage.setItem('zv-tamanho-texto', v), textSize);
  }
  await page.goto(server.url + path);
  await page.waitForSelector('[data-root]');
  return page;
}

describe('root choice', () => {
  const cases = [
    ['/#/v/ab12-cd34-ef56', 'verification', 'AB12CD34EF56'],
    ['/v/ab12cd34ef56', 'verification', 'AB12CD34EF56'],
    ['/v/abc', 'clinic'],
    [`/#/p/${TOKEN}`, 'tutor'],
    [`/p/${TOKEN}/`, 'tutor'],
    [`/#/p/${TOKEN.toUpperCase()}`, 'clinic'],
    ['/pacientes', 'clinic'],
  ];
  for (const [path, root, code] of cases) {
    it(`${path} opens the ${root} root`, async () => {
      const page = await open(path);
      assert.equal(await page.getAttribute('[data-root]', 'data-root'), root);
      if (code) assert.match(await page.textContent('main'), new RegExp(code));
      await page.close();
    });
  }
});

describe('start rules', () => {
  it('a stored text size of 1.2 is ignored; 1.15 zooms the page', async () => {
    for (const [stored, zoom] of [
      ['1.2', ''],
      ['1.15', '1.15'],
    ]) {
      const page = await open('/', { textSize: stored });
      const style = await page.evaluate(() => ({
        zoom: document.documentElement.style.zoom,
        z: document.documentElement.style.getPropertyValue('--z'),
      }));
      assert.deepEqual(style, { zoom, z: zoom });
      await page.close();
    }
  });

  it('marks the page for Chromium printing', async () => {
    const page = await open('/');
    const classes = await page.evaluate(() => [...document.documentElement.classList]);
    assert.ok(classes.includes('print-chromium'));
    await page.close();
  });

  it('Enter in the last field moves to the submit button instead of submitting', async () => {
    const page = await open('/');
    await page.evaluate(() => {
      document.body.insertAdjacentHTML(
        'beforeend',
        `<form id="f" onsubmit="event.preventDefault(); window.submitted = true">
           <input id="a"><input id="b"><button id="ok">Salvar</button></form>`,
      );
    });
    await page.focus('#a');
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'b');
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'ok');
    assert.equal(await page.evaluate(() => window.submitted ?? false), false);
    await page.keyboard.press('Enter'); // Enter on the button itself submits
    assert.equal(await page.evaluate(() => window.submitted ?? false), true);
    await page.close();
  });

  it('Backspace on a checkbox does nothing; in a text field it deletes', async () => {
    const page = await open('/');
    await page.evaluate(() => {
      window.keysSeen = [];
      document.addEventListener('keydown', (e) => window.keysSeen.push(`${e.target.id}:${e.key}`));
      document.body.insertAdjacentHTML(
        'beforeend',
        '<input type="checkbox" id="c"><input id="t" value="abc">',
      );
    });
    await page.focus('#c');
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Delete');
    await page.focus('#t');
    await page.keyboard.press('End');
    await page.keyboard.press('Backspace');
    assert.equal(await page.inputValue('#t'), 'ab');
    assert.deepEqual(await page.evaluate(() => window.keysSeen), ['t:End', 't:Backspace']);
    await page.close();
  });
});
