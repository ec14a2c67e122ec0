-- Prices of an order change only for a member who may see them (or the owner), whichever road
-- the change takes: patch_order or a direct update of the row.
create or replace function private.orders_guard_prices()
returns trigger
language plpgsql
security definer
set search_path = public
as $$
begin
  if auth.uid() is null or private.has_permission(new.company_id, 'can_view_prices') then
    return new;
  end if;
  if (new.revenue_gross, new.add_vat,
      new.painting_billing_mode, new.painting_price_per_m2, new.painting_price_per_item,
      new.primer_billing_mode, new.primer_price_per_m2, new.primer_price_per_item,
      new.sandblasting_billing_mode, new.sandblasting_price_per_m2, new.sandblasting_hourly_rate,
      new.surface_preparation_billing_mode, new.surface_preparation_price_per_m2,
      new.surface_preparation_hourly_rate)
     is distinct from
     (old.revenue_gross, old.add_vat,
      old.painting_billing_mode, old.painting_price_per_m2, old.painting_price_per_item,
      old.primer_billing_mode, old.primer_price_per_m2, old.primer_price_per_item,
      old.sandblasting_billing_mode, old.sandblasting_price_per_m2, old.sandblasting_hourly_rate,
      old.surface_preparation_billing_mode, old.surface_preparation_price_per_m2,
      old.surface_preparation_hourly_rate) then
    raise exception 'Ceny zlecenia zmienia tylko osoba z dostępem do cen.'
      using errcode = '42501', detail = 'missing_permission:can_view_prices';
  end if;
  return new;
end;
$$;

revoke all on function private.orders_guard_prices() from public;

create trigger orders_guard_prices before update on public.orders
  for each row execute function private.orders_guard_prices();
