// The lesson's web folder from the release zip, served by a plain static web
// server under a sub-folder, as a school's web host would. tools/release-test.sh
// unpacks the zip and names the served folder and the path; without them the
// file is skipped.
import { spawn, type ChildProcess } from 'node:child_process';
import type { Browser, Response } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { lessonFiles } from '../tools/lesson-files.mjs';
import { launchChromium, waitFor } from './harness';
import { clicksIn, press, stage1 } from './solutions';

const site = process.env.MOSSBEAM_WEB_SITE;
const subPath = process.env.MOSSBEAM_WEB_PATH ?? '/lessons/mossbeam-web/';

describe.skipIf(!site)('the web folder under a sub-path of a static server', () => {
  let server: ChildProcess;
  let origin = '';
  let browser: Browser;

  beforeAll(async () => {
    // Port 0: the system picks a free one and the server names it.
    server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', site!], {
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    let said = '';
    server.stdout?.on('data', (d: Buffer) => (said += d.toString()));
    const port = await waitFor(() => /port (\d+)/.exec(said)?.[1], 10_000, 'the web server to name its port');
    origin = `http://127.0.0.1:${port}`;
    browser = await launchChromium();
  });

  afterAll(async () => {
    await browser?.close();
    server?.kill();
  });

  it('shows the home page with every file from the sub-path and plays the first level of stage 1', async () => {
    const page = await (await browser.newContext({ viewport: { width: 1280, height: 900 } })).newPage();
    const responses: Response[] = [];
    const errors: string[] = [];
    page.on('response', (r) => responses.push(r));
    page.on('pageerror', (e) => errors.push(e.message));

    await page.goto(`${origin}${subPath}`);
    await page.getByRole('heading', { level: 1, name: '冒泡排序互动闯关' }).waitFor();
    const image = page.getByRole('img', { name: '调查问卷二维码' });
    await expect.poll(() => image.evaluate((img: HTMLImageElement) => img.complete && img.naturalWidth > 0)).toBe(true);
    // The stylesheet took effect: the theme's page background.
    expect(await page.evaluate(() => getComputedStyle(document.body).backgroundColor)).toBe('rgb(10, 15, 31)');

    await page.getByRole('button', { name: /第一阶段：看懂冒泡过程/ }).click();
    await page.getByText('本阶段任务').waitFor();
    expect(await page.locator('h1').textContent()).toBe('第 1 关：第一轮排查');
    const [[level1]] = stage1;
    await press(clicksIn(page), ...level1.wrong);
    expect(await page.locator('.interactive-status-text').textContent()).toBe('错误');
    await press(clicksIn(page), ...level1.right);
    expect(await page.locator('.interactive-status-text').textContent()).toBe('正确');
    await page.getByRole('button', { name: '下一关', exact: true }).click();
    expect(await page.locator('h1').textContent()).toBe('第 2 关：第一次排查');

    const fetched = responses.map((r) => `${r.status()} ${r.url().slice(origin.length)}`).sort();
    const served = [lessonFiles.stylesheet, lessonFiles.script, lessonFiles.surveyImage].map((name) => `200 ${subPath}${name}`);
    expect(fetched).toEqual([`200 ${subPath}`, ...served].sort());
    expect(errors).toEqual([]);
    await page.context().close();
  });
});
