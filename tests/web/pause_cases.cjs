// The browser test's cases for a run the player stops seeing: a hidden tab,
// a phone turned upright, the page losing focus, and Android's back gesture
// each pause the run into its menu, stop every sound (the back gesture
// leaves the sound on: the game is still seen), and let the screen dim; the
// player comes back to the menu, never straight into play. Needs a run in
// play on `page`.
'use strict';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

module.exports = async function pauseCases(t) {
  const { browser, page, check, rect, status, tap, phone } = t;
  const state = () =>
    page.evaluate(() => ({
      playing: window.kurayami.status().playing,
      menu: !!(window.kurayami.rect('MenuCanvas/Panel') || {}).visible,
      audio: window.kurayami.audioAll(),
      wakeLock: window.kurayami.wakeLock(),
    }));
  // Back to play: the menu's Resume, tapped as a player would.
  async function resume() {
    const r = await rect(page, 'MenuCanvas/Panel/Resume');
    if (r && r.visible) await tap((r.rect[0] + r.rect[2]) / 2, (r.rect[1] + r.rect[3]) / 2);
    await page.waitForFunction(() => window.kurayami.status().playing === true && window.kurayami.wakeLock(),
                               { timeout: 5000, polling: 100 }).catch(() => {});
    await page.waitForFunction(() => window.kurayami.audioAll().every((s) => s === 'running'),
                               { timeout: 5000, polling: 100 }).catch(() => {});
  }

  const cases = [
    {
      name: 'a hidden tab',
      silent: true,
      away: async () => {
        const other = await browser.newPage();
        await other.bringToFront();
        return other;
      },
      back: async (other) => {
        await page.bringToFront();
        await other.close();
      },
    },
    {
      name: 'a phone turned upright',
      silent: true,
      away: () => page.setViewport({ ...phone, width: phone.height, height: phone.width, isLandscape: false }),
      back: () => page.setViewport(phone),
    },
    {
      name: 'the page losing focus',
      silent: true,
      away: () => page.evaluate(() => window.dispatchEvent(new Event('blur'))),
      back: () => page.evaluate(() => window.dispatchEvent(new Event('focus'))),
    },
    {
      name: 'the back gesture',
      silent: false,
      away: () => page.goBack({ timeout: 2000 }).catch(() => null),
      back: async () => {},
    },
  ];
  for (const c of cases) {
    await resume();
    const before = await state();
    const away = await c.away();
    await sleep(700);
    const gone = await state();
    const url = page.url();
    await c.back(away);
    await sleep(1000);
    const returned = await state();
    const silenced = !c.silent || (gone.audio.length > 0 && gone.audio.every((s) => s === 'suspended'));
    check(`${c.name} pauses the run into its menu` + (c.silent ? ' and stops every sound' : ''),
          before.playing === true && gone.playing === false && gone.menu && silenced && !gone.wakeLock,
          `before: playing ${before.playing}, wake lock ${before.wakeLock}; away: menu ${gone.menu}, ` +
          `sound ${gone.audio.join('/')}, wake lock ${gone.wakeLock}`);
    check(`after ${c.name} the player comes back to the menu, with sound`,
          returned.menu && returned.playing === false && returned.audio.every((s) => s === 'running') &&
          /127\.0\.0\.1/.test(url) && (await status(page)).scene === 'MainScene',
          `menu ${returned.menu}, sound ${returned.audio.join('/')}`);
  }
  await resume();
  const after = await state();
  check('a run in play holds the screen awake', after.playing === true && after.wakeLock === true,
        `wake lock ${after.wakeLock}`);
};
