// The yardstick for the lesson's first paint: React 19 rendering one heading,
// built by the same toolchain and settings as the lesson.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';

const container = document.getElementById('root');
if (container) {
  createRoot(container).render(
    <StrictMode>
      <h1>冒泡排序互动闯关</h1>
    </StrictMode>,
  );
}
