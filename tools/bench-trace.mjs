// Reads a Chromium trace of one click: where the page's main thread spent the
// time from the press to the end of the next frame, by kind of work (self time,
// so nested work is counted once), the layouts script forced before that frame,
// and how much each style pass and layout had to visit.

// Blink's own trace events wrap the timeline's; one that is none of these
// kinds counts as the kind of the work it runs inside.
const kinds = [
  ['script', /^(FunctionCall|EventDispatch|EvaluateScript|RunMicrotasks|TimerFire|FireAnimationFrame|v8|V8|MinorGC|MajorGC|BlinkGC)/],
  ['style', /^(UpdateLayoutTree|RecalculateStyles|ParseAuthorStyleSheet|Document::(updateStyle|recalcStyle)|Blink\.Style)/],
  ['layout', /^(Layout|LocalFrameView::(layout|performLayout)|Blink\.Layout|InlineNode::)/],
  ['paint', /^(PrePaint|Paint|PaintImage|Layerize|UpdateLayer|Commit|CompositeLayers|Decode)/],
];
const kindOf = (name) => kinds.find(([, re]) => re.test(name))?.[0];
const shaping = (name) => name.startsWith('InlineNode::Shape');

function mainThread(events) {
  const mains = events.filter((e) => e.ph === 'M' && e.name === 'thread_name' && e.args?.name === 'CrRendererMain');
  const clicks = (m) =>
    events.filter((e) => e.pid === m.pid && e.tid === m.tid && e.name === 'EventDispatch' && e.args?.data?.type === 'click').length;
  return mains.sort((a, b) => clicks(b) - clicks(a))[0];
}

/** Complete events of one thread in time order, parents before their children. */
function spans(events, thread) {
  const out = [];
  const open = [];
  for (const e of events) {
    if (e.pid !== thread.pid || e.tid !== thread.tid) continue;
    if (e.ph === 'X') out.push({ name: e.name, ts: e.ts, end: e.ts + (e.dur ?? 0), args: e.args ?? {} });
    else if (e.ph === 'B') open.push(e);
    else if (e.ph === 'E') {
      const b = open.pop();
      if (b) out.push({ name: b.name, ts: b.ts, end: e.ts, args: { ...b.args, ...e.args } });
    }
  }
  return out.sort((a, b) => a.ts - b.ts || b.end - a.end);
}

export function summariseTrace(label, { trace, before, after, duration }) {
  const events = trace.traceEvents ?? trace;
  const thread = mainThread(events);
  const all = thread ? spans(events, thread) : [];
  const dispatch = (type) => all.find((s) => s.name === 'EventDispatch' && s.args.data?.type === type);
  const press = dispatch('pointerdown') ?? dispatch('mousedown');
  const click = dispatch('click');
  if (!press || !click) return `${label.padEnd(44)} (no click in the trace)`;
  const frameEnd = all.find((s) => s.ts >= click.end && (s.name === 'Commit' || s.name === 'Paint'));
  const from = press.ts;
  const to = frameEnd ? frameEnd.end : click.end;

  const ms = { script: 0, style: 0, layout: 0, paint: 0, other: 0 };
  let shaped = 0;
  const forced = { count: 0, ms: 0, where: new Map() };
  let styleElements = 0;
  let layoutObjects = 0;
  const stack = [];
  for (const s of all.filter((s) => s.end > from && s.ts < to)) {
    while (stack.length && stack[stack.length - 1].end <= s.ts) stack.pop();
    const parent = stack[stack.length - 1];
    s.kind = kindOf(s.name) ?? parent?.kind ?? 'other';
    const length = (Math.min(s.end, to) - Math.max(s.ts, from)) / 1000;
    ms[s.kind] += length;
    if (parent) ms[parent.kind] -= length;
    if (shaping(s.name) && !stack.some((p) => shaping(p.name))) shaped += length;
    if (s.name === 'UpdateLayoutTree') styleElements += s.args.elementCount ?? s.args.endData?.elementCount ?? 0;
    if (s.name === 'Layout') layoutObjects += s.args.beginData?.dirtyObjects ?? 0;
    if ((s.name === 'Layout' || s.name === 'UpdateLayoutTree') && stack.some((p) => p.kind === 'script')) {
      forced.count++;
      forced.ms += length;
      const top = (s.args.beginData?.stackTrace ?? [])[0];
      const at = top ? `${top.functionName || '?'}@${top.lineNumber}:${top.columnNumber}` : '?';
      forced.where.set(at, (forced.where.get(at) ?? 0) + length);
    }
    stack.push(s);
  }

  const diff = (key, field) => (after?.[key]?.[field] ?? 0) - (before?.[key]?.[field] ?? 0);
  const cells = [
    duration === undefined ? 'none' : duration.toFixed(0),
    ((to - from) / 1000).toFixed(0),
    ...['script', 'style', 'layout', 'paint', 'other'].map((k) => ms[k].toFixed(0)),
    shaped.toFixed(0),
    `${forced.count}/${forced.ms.toFixed(0)}`,
    String(styleElements),
    String(layoutObjects),
    String(diff('commits', 'commits')),
    `${diff('commits', 'rendered')}/${diff('commits', 'total')}`,
    `${diff('mutations', 'added')}/${diff('mutations', 'removed')}/${diff('mutations', 'attributes')}/${diff('mutations', 'text')}`,
    String(after?.elements ?? ''),
    String(after?.fontSizes ?? ''),
  ];
  const where = forced.where.size ? `  forced: ${[...forced.where].map(([at, t]) => `${at} ${t.toFixed(0)} ms`).join(', ')}` : '';
  return `${label.padEnd(44)} ${cells.map((c, i) => c.padStart(widths[i])).join(' ')}${where}`;
}

const columns = [
  'ET ms',
  'frame',
  'script',
  'style',
  'layout',
  'paint',
  'other',
  'shaping',
  'forced n/ms',
  'restyled',
  'relaid',
  'commits',
  'rendered',
  'DOM +/-/attr/text',
  'elements',
  'font sizes',
];
const widths = columns.map((c) => Math.max(c.length, 6));
summariseTrace.header = [
  `${'click'.padEnd(44)} ${columns.map((c, i) => c.padStart(widths[i])).join(' ')}`,
  '(ET: Event Timing; frame: press to the end of the next frame in the trace; script..other: main-thread ms in that span,',
  ' shaping: the part of layout spent shaping text;',
  ' forced: style or layout passes run inside script; restyled: elements whose style was recomputed; relaid: layout',
  ' objects laid out; commits, rendered/visited components, DOM changes: over the whole click, timers included;',
  ' elements, font sizes: on the page afterwards, and the distinct font sizes its text is set in)',
].join('\n');
