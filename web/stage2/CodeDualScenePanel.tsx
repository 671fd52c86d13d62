import type { ResolvedScene } from './config';
import { isVerticalScenePanel, sceneBubbles } from './engine';
import { cells, classes } from '../kit/classes';
import { CodeText } from '../kit/CodeText';
import { type MotionMark, motionMark } from '../kit/marks';
import { swappedPair } from './sceneSwap';

export interface CodeSceneCardProps {
  scene: ResolvedScene;
  /** The pair this picture shows swapped, played once as the two numbers trading places. */
  swap?: SceneSwap | null;
}

interface SceneSwap {
  id: string;
  pair: [number, number];
}

/** Each number of the swapped pair comes in from the other's place (see kit/motion). */
function swapMotion(swap: SceneSwap | null | undefined, s: number): MotionMark {
  if (!swap) return {};
  const [a, b] = swap.pair;
  if (s !== a && s !== b) return {};
  return motionMark(`${swap.id}:${s}`, `${swap.id}:${s === a ? b : a}`);
}

/** A still picture of the array: nothing in it reacts to the student. */
export function CodeSceneCard({ scene, swap }: CodeSceneCardProps) {
  // The row shares its width among its bubbles where they do not fit at full size.
  const bubbles = sceneBubbles(scene);
  return (
    <div className="code-scene-card is-vertical-scene">
      <div className="number-row-label">{scene.label}</div>
      <div className="code-scene-array-row is-boundary-row" aria-label={scene.label} style={cells(bubbles.length)}>
        {bubbles.map((bubble, s) => (
          <div key={s} className={bubble.className} style={{ opacity: bubble.locked ? 0.58 : 1 }} {...swapMotion(swap, s)}>
            {bubble.marker !== '' && <span className="code-marker-label">{bubble.marker}</span>}
            {bubble.locked && (
              <span className="code-lock-label" role="img" aria-label="已锁定">
                🔒
              </span>
            )}
            <span className="number-bubble-value">{bubble.value}</span>
          </div>
        ))}
      </div>
      <div className="code-scene-result">
        <span>{scene.conclusion}</span>
        {scene.pseudoCode !== '' && (
          <strong>
            <CodeText>{scene.pseudoCode}</CodeText>
          </strong>
        )}
      </div>
    </div>
  );
}

export interface CodeDualScenePanelProps {
  scenes: readonly ResolvedScene[];
}

export function CodeDualScenePanel({ scenes }: CodeDualScenePanelProps) {
  return (
    <section className={classes('code-dual-scene-panel', isVerticalScenePanel(scenes) && 'is-vertical-scene-panel')} aria-label="排查现场">
      {scenes.map((scene, k) => {
        const pair = swappedPair(scenes[k - 1], scene);
        return <CodeSceneCard key={k} scene={scene} swap={pair && { id: `scene-${k}`, pair }} />;
      })}
    </section>
  );
}
