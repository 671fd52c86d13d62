// The yardstick for the lesson's first paint and clicks: React 19 rendering one
// heading and one counter button, built by the same toolchain and settings as
// the lesson.
import { StrictMode, useState } from 'react';
import { createRoot } from 'react-dom/client';

function Counter() {
  const [count, setCount] = useState(0);
  return (
    <button type="button" onClick={() => setCount((c) => c + 1)}>
      计数 {count}
    </button>
  );
}

const container = document.getElementById('root');
if (container) {
  createRoot(container).render(
    <StrictMode>
      <h1>冒泡排序互动闯关</h1>
      <Counter />
    </StrictMode>,
  );
}
