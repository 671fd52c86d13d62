import type { ComponentPropsWithRef } from 'react';
import { classes } from './classes';

type ButtonProps = ComponentPropsWithRef<'button'>;

/** Every button of the lesson acts by its own click handler, none submits a form. */
export function Button(props: ButtonProps) {
  return <button type="button" {...props} />;
}

/** A button of a page's action row; a secondary one is drawn quieter than the way on. */
export function ActionButton({ secondary = false, ...props }: Omit<ButtonProps, 'className'> & { secondary?: boolean }) {
  return <Button className={classes(secondary && 'secondary-action', 'strong-action')} {...props} />;
}
